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

/* Version 1.0.0, development stage, build 1: PF_VERSION(1, 0, 0, DEVELOP, 1). */
#define VORTELLE_MAJOR_VERSION 1
#define VORTELLE_MINOR_VERSION 0
#define VORTELLE_BUGFIX_VERSION 0
#define VORTELLE_STAGE 0
#define VORTELLE_BUILD 1
#define VORTELLE_VERSION_WORD 0x00080001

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
