// The property-list reader on small hand-built lists: the layout rules that
// are easy to get wrong (reversed four-character codes, padding outside a
// property's length) and lists that are cut short.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_library/host_error.h"
#include "host_library/pipl.h"

namespace vortelle {
namespace {

// Property() and the helpers over it append records to body_ and count them, and Bytes() puts the
// header in front. Each adder returns *this, so a list is written as one chain.
class PiplBuilder {
 public:
  // The length field is what the caller states and is not checked against data, so a test can
  // leave padding outside it. With 2 bytes and length 2, two zeros follow that the length does not
  // count. As each record ends on a multiple of 4, the loop pads this one alone.
  PiplBuilder& Property(const char (&key)[5], std::vector<uint8_t> data, uint32_t length) {
    Code("8BIM");
    Code(key);
    U32(0);
    U32(length);
    body_.insert(body_.end(), data.begin(), data.end());
    while (body_.size() % 4 != 0) body_.push_back(0);  // next property at data + length rounded up to 4
    ++count_;
    return *this;
  }
  // The low byte goes first: 0x00080001 is stored as 01 00 08 00.
  PiplBuilder& Word(const char (&key)[5], uint32_t value) {
    return Property(key, {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)}, 4);
  }
  // Here the padding counts as part of the length, unlike in eINF: "Vortelle" takes 1 + 8 bytes,
  // is padded to 12, and 12 is the stated length. The length byte still says 8. Text must stay
  // within 255 characters to fit that byte.
  PiplBuilder& Pascal(const char (&key)[5], const std::string& text) {
    std::vector<uint8_t> data{uint8_t(text.size())};
    data.insert(data.end(), text.begin(), text.end());
    while (data.size() % 4) data.push_back(0);
    const auto length = static_cast<uint32_t>(data.size());
    return Property(key, data, length);
  }
  // Six fixed bytes and a four-byte count, low byte first, make a header of 10 bytes, so the first
  // record starts at offset 10.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes{1, 0, 0, 0, 0, 0};
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(count_ >> shift));
    bytes.insert(bytes.end(), body_.begin(), body_.end());
    return bytes;
  }

 private:
  void U32(uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) body_.push_back(uint8_t(v >> shift));
  }
  // The first character becomes the highest byte and U32 writes the lowest first, so "8BIM" is
  // stored as "MIB8".
  void Code(const char* c) { U32(uint32_t(uint8_t(c[0])) << 24 | uint8_t(c[1]) << 16 | uint8_t(c[2]) << 8 | uint8_t(c[3])); }
  std::vector<uint8_t> body_;
  uint32_t count_ = 0;
};

// A complete list that the tests read back or damage. In eSVR the low half holds 13 and the high
// half 28, which must come back as interfaceMajor and interfaceMinor.
PiplBuilder Vortelle() {
  PiplBuilder b;
  b.Word("kind", 0x65464B54)
      .Pascal("name", "Vortelle")
      .Pascal("catg", "Generate")
      .Property("8664", {'E', 'f', 'f', 'e', 'c', 't', 'M', 'a', 'i', 'n', 0, 0}, 12)
      .Word("eSVR", 13 | 28u << 16)
      .Word("eVER", 0x00080001)
      .Property("eINF", {0, 0}, 2)  // its padding lies outside its length
      .Word("eGLO", 0x06000440)
      .Word("eGL2", 0x08000000)
      .Pascal("eMNA", "Braxo_Vortelle")
      .Word("aeFL", 8);
  return b;
}

TEST(Pipl, ReadsIdentityEntryPointAndFlags) {
  const PiplInfo info = ParsePipl(Vortelle().Bytes());
  EXPECT_EQ(info.kind, 0x65464B54u);
  EXPECT_EQ(info.name, "Vortelle");
  EXPECT_EQ(info.category, "Generate");
  EXPECT_EQ(info.entryPoint, "EffectMain");
  EXPECT_EQ(info.matchName, "Braxo_Vortelle");
  EXPECT_EQ(info.version, 0x00080001u);
  EXPECT_EQ(info.outFlags, 0x06000440u);
  EXPECT_EQ(info.outFlags2, 0x08000000u);
  EXPECT_EQ(info.interfaceMajor, 13);
  EXPECT_EQ(info.interfaceMinor, 28);
}

TEST(Pipl, RejectsListsCutShortOrMalformed) {
  const std::vector<uint8_t> whole = Vortelle().Bytes();
  // 0 and 9 end inside the 10-byte header, 20 ends inside the first record after its two codes,
  // and the last cut takes one byte off the final property's value.
  for (size_t cut : {size_t{0}, size_t{9}, size_t{20}, whole.size() - 1}) {
    const std::vector<uint8_t> shorter(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(ParsePipl(shorter), HostError) << "cut at " << cut;
  }
  std::vector<uint8_t> wrongVendor = whole;
  // Offset 10 is the first byte of the first record's stored vendor code.
  wrongVendor[10] = 'X';
  EXPECT_THROW(ParsePipl(wrongVendor), HostError);
  PiplBuilder unterminated;
  // The four letters fill the whole length, so no zero ends the entry point's name inside its
  // property.
  unterminated.Property("8664", {'E', 'f', 'f', 'e'}, 4);
  EXPECT_THROW(ParsePipl(unterminated.Bytes()), HostError);
}

// A Pascal string's length byte counts the characters after it, which must
// all lie inside the property: in a 4-byte property at most 3.
TEST(Pipl, StringsEndInsideTheirProperty) {
  struct Field {
    char code[5];
    std::string PiplInfo::*member;
  };
  const Field fields[] = {{"name", &PiplInfo::name}, {"catg", &PiplInfo::category}, {"eMNA", &PiplInfo::matchName}};
  struct Case {
    uint8_t lengthByte;
    const char* read;  // null: refused
  };
  for (const Case c : {Case{3, "Bra"}, Case{0, ""}, Case{4, nullptr}, Case{200, nullptr}}) {
    for (const Field& field : fields) {
      SCOPED_TRACE(std::string(field.code) + " with length byte " + std::to_string(c.lengthByte));
      PiplBuilder list;
      list.Property(field.code, {c.lengthByte, 'B', 'r', 'a'}, 4);
      // An empty string is not null, so length byte 0 expects a successful read of "", while 4 and
      // 200 expect a refusal.
      if (c.read) EXPECT_EQ(ParsePipl(list.Bytes()).*field.member, c.read);
      else EXPECT_THROW(ParsePipl(list.Bytes()), HostError);
    }
  }
}

}  // namespace
}  // namespace vortelle
