/* What the effect tells the host about itself: names, version and behaviour
   flags. The PiPL resource script (pipl.rc) and the C++ entry points both take
   them from here, so the resource and the code cannot drift apart; the C++ side
   (effect_description.h) checks every value against the host's named flags.
   Plain preprocessor macros only: windres reads this file through the C
   preprocessor. */
#ifndef VORTELLE_EFFECT_EFFECT_IDENTITY_H
#define VORTELLE_EFFECT_EFFECT_IDENTITY_H

#define VORTELLE_NAME "Vortelle"
#define VORTELLE_MATCH_NAME "Braxo_Vortelle"
#define VORTELLE_CATEGORY "Generate"
#define VORTELLE_ENTRY_POINT "EffectMain"
#define VORTELLE_DESCRIPTION "An effect that generates fluid-like grayscale maps."
#define VORTELLE_PUBLISHER "Braxo"

/* The property list stores names as padded Pascal strings: a length byte, the
   characters, zero fill to a multiple of 4 (the entry point is a zero-ended C
   string, likewise padded). The forms and their sizes are checked against the
   plain names at compile time. */
#define VORTELLE_NAME_PIPL "\010" VORTELLE_NAME "\0\0\0"
#define VORTELLE_NAME_PIPL_SIZE 12
#define VORTELLE_CATEGORY_PIPL "\010" VORTELLE_CATEGORY "\0\0\0"
#define VORTELLE_CATEGORY_PIPL_SIZE 12
#define VORTELLE_MATCH_NAME_PIPL "\016" VORTELLE_MATCH_NAME "\0"
#define VORTELLE_MATCH_NAME_PIPL_SIZE 16
#define VORTELLE_ENTRY_POINT_PIPL VORTELLE_ENTRY_POINT "\0\0"
#define VORTELLE_ENTRY_POINT_PIPL_SIZE 12

/* The product's version, stated once: the build system reads these three lines
   for the project's version (packages, installer), the resource compiler for
   the PiPL and the version resource, the code for the version word and the
   texts. Version 1.0.0, development stage, build 1: PF_VERSION(1, 0, 0,
   DEVELOP, 1), the word 0x00080001 that hosts have always been told. */
#define VORTELLE_MAJOR_VERSION 1
#define VORTELLE_MINOR_VERSION 0
#define VORTELLE_BUGFIX_VERSION 0
#define VORTELLE_STAGE 0
#define VORTELLE_BUILD 1

/* PF_VERSION's packing, spelled with the operators that both C and windres
   evaluate (windres has no shifts); the L makes windres store 32 bits. */
#define VORTELLE_VERSION_WORD                                                        \
  (VORTELLE_MAJOR_VERSION / 8 % 16 * 0x4000000L + VORTELLE_MAJOR_VERSION % 8 * 0x80000L + \
   VORTELLE_MINOR_VERSION % 16 * 0x8000L + VORTELLE_BUGFIX_VERSION % 16 * 0x800L +   \
   VORTELLE_STAGE % 4 * 0x200L + VORTELLE_BUILD % 512)

#define VORTELLE_STRINGIZE_(x) #x
#define VORTELLE_STRINGIZE(x) VORTELLE_STRINGIZE_(x)
/* "1.0.0" */
#define VORTELLE_VERSION_TEXT                                                      \
  VORTELLE_STRINGIZE(VORTELLE_MAJOR_VERSION) "." VORTELLE_STRINGIZE(VORTELLE_MINOR_VERSION) "." \
      VORTELLE_STRINGIZE(VORTELLE_BUGFIX_VERSION)

/* USE_OUTPUT_EXTENT | PIX_INDEPENDENT | DEEP_COLOR_AWARE | SEND_UPDATE_PARAMS_UI */
#define VORTELLE_OUT_FLAGS 0x06000440
/* SUPPORTS_THREADED_RENDERING; smart render is deliberately not announced. */
#define VORTELLE_OUT_FLAGS2 0x08000000

/* Registration: kind 'eFKT' (an effect), effect interface 13.28, reserved info 8. */
#define VORTELLE_KIND 0x65464B54
#define VORTELLE_API_MAJOR 13
#define VORTELLE_API_MINOR 28
#define VORTELLE_RESERVED_INFO 8

#endif
