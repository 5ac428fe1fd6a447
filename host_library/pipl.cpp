/*
 * Turns the raw bytes of a property list into a PiplInfo in one forward pass. ParsePipl steps from
 * property to property, checks that each lies inside the buffer and only then hands its data to a
 * helper, which checks the length its own format needs. A failed check throws through Malformed,
 * so no half-read result is returned. An absent key leaves its field at the default, and a
 * repeated one keeps the later value.
 */
#include "host_library/pipl.h"

#include <cstring>

#include "host_library/host_error.h"

namespace vortelle {
namespace {

// Code("8BIM") is 0x3842494D. Since ReadU32 is little-endian, the same code stands in the buffer
// as the bytes M, I, B, 8.
constexpr uint32_t Code(const char (&c)[5]) {
  return static_cast<uint32_t>(static_cast<unsigned char>(c[0])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(c[1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(c[2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(c[3]));
}

[[noreturn]] void Malformed(const std::string& what) {
  throw HostError("malformed property list: " + what);
}

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at) {
  if (at + 4 > bytes.size()) Malformed("cut short");
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t ReadU16(const uint8_t* data) { return static_cast<uint16_t>(data[0] | data[1] << 8); }

// A length byte, then the characters.
std::string PascalString(const uint8_t* data, uint32_t length, const char* key) {
  // The count byte itself uses one byte, so a length of 6 allows at most 5 characters. Testing
  // length first keeps data[0] from being read in an empty property.
  if (length < 1 || data[0] > length - 1) Malformed(std::string("bad string in '") + key + "'");
  return std::string(reinterpret_cast<const char*>(data + 1), data[0]);
}

std::string CString(const uint8_t* data, uint32_t length) {
  // Searching only within length ensures that the string built below ends inside the property.
  const void* end = std::memchr(data, 0, length);
  if (!end) Malformed("entry point name without its terminating zero");
  return std::string(reinterpret_cast<const char*>(data));
}

uint32_t Word(const uint8_t* data, uint32_t length, const char* key) {
  if (length < 4) Malformed(std::string("'") + key + "' shorter than 4 bytes");
  return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
         static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

}  // namespace

PiplInfo ParsePipl(const std::vector<uint8_t>& bytes) {
  constexpr size_t kHeaderSize = 10;
  if (bytes.size() < kHeaderSize) Malformed("shorter than its header");
  const uint32_t count = ReadU32(bytes, 6);
  PiplInfo info;
  size_t at = kHeaderSize;
  for (uint32_t i = 0; i < count; ++i) {
    if (ReadU32(bytes, at) != Code("8BIM")) Malformed("property without the 8BIM vendor code");
    const uint32_t key = ReadU32(bytes, at + 4);
    const uint32_t length = ReadU32(bytes, at + 12);
    const size_t dataAt = at + 16;
    // Reading the length field has already proved that dataAt is not past the end, so the
    // subtraction cannot wrap round.
    if (length > bytes.size() - dataAt) Malformed("property runs past the end");
    const uint8_t* data = bytes.data() + dataAt;
    if (key == Code("kind")) info.kind = Word(data, length, "kind");
    else if (key == Code("name")) info.name = PascalString(data, length, "name");
    else if (key == Code("catg")) info.category = PascalString(data, length, "catg");
    else if (key == Code("8664")) info.entryPoint = CString(data, length);
    else if (key == Code("eMNA")) info.matchName = PascalString(data, length, "eMNA");
    else if (key == Code("eVER")) info.version = Word(data, length, "eVER");
    else if (key == Code("eGLO")) info.outFlags = Word(data, length, "eGLO");
    else if (key == Code("eGL2")) info.outFlags2 = Word(data, length, "eGL2");
    else if (key == Code("eSVR")) {
      // Word also guarantees the 4 bytes that ReadU16 relies on. The major version is in the low
      // half: bytes 0D 00 1C 00 give major 13 and minor 28.
      const uint32_t both = Word(data, length, "eSVR");
      info.interfaceMajor = ReadU16(data);
      info.interfaceMinor = static_cast<uint16_t>(both >> 16);
    }
    // Data is padded to a multiple of 4 whether or not its length says so.
    at = dataAt + ((static_cast<size_t>(length) + 3) & ~static_cast<size_t>(3));
  }
  return info;
}

}  // namespace vortelle
