; The Windows installer. Vortelle.aex goes into the host's common plug-in
; folder, where After Effects looks; vortelle.exe with the guide, the presets
; and the changelog into Program Files\Vortelle, optionally on the PATH. The
; uninstaller, registered in Add or Remove Programs, removes exactly the files
; installed (listed one by one in FILES) and the folders they made, if empty.
;
; scripts/package runs: makensis -DVERSION=1.0.0 -DPUBLISHER=... -DSTAGE=<flat
;   folder> -DFILES=<the app folder's files, an .nsh> -DOUTFILE=<setup.exe> vortelle.nsi
;
; Silent: /S installs with every component, the PATH entry included; /S /NOPATH
; leaves the PATH alone. The uninstaller takes /S as well. An install into
; another folder than the last one first uninstalls the last one, so one copy
; is installed, on the PATH and in Add or Remove Programs.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vortelle"
!define PLUGIN_DIR "$PROGRAMFILES64\Adobe\Common\Plug-ins\7.0\MediaCore\Vortelle"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define START_MENU "$SMPROGRAMS\Vortelle"

Name "Vortelle ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vortelle"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Vortelle ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Vortelle"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "Vortelle ${VERSION} setup"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "${FILES}"

!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_DIRECTORYPAGE_TEXT_TOP "vortelle.exe, the guide and the looks go into this folder. The effect itself, Vortelle.aex, always goes into the host's common plug-in folder (Program Files\Adobe\Common\Plug-ins\7.0\MediaCore\Vortelle), where After Effects looks for it."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Vortelle is installed. Restart After Effects if it is running: it reads its plug-in folders at start, and then shows the effect under Effect > Generate > Vortelle.$\r$\n$\r$\nThe guide is in the start menu's Vortelle folder."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var PreviousFolder    ; where the last install put vortelle.exe, or ""
Var PreviousPathEntry ; 1 when that install put its folder on the PATH

Section "Vortelle effect and the vortelle command" SecMain
  SectionIn RO
  SetShellVarContext all
  ; An install in another folder replaces the last one: its own uninstaller
  ; removes its files, its PATH entry and its Add or Remove Programs entry.
  ${If} $PreviousFolder != ""
  ${AndIf} $PreviousFolder != $INSTDIR
  ${AndIf} ${FileExists} "$PreviousFolder\uninstall.exe"
    DetailPrint "Removing the earlier install in $PreviousFolder"
    ExecWait '"$PreviousFolder\uninstall.exe" /S _?=$PreviousFolder' $0
    Delete "$PreviousFolder\uninstall.exe"
    RMDir "$PreviousFolder"
    StrCpy $PreviousPathEntry 0
  ${EndIf}
  SetOutPath "${PLUGIN_DIR}"
  File "${STAGE}/Vortelle.aex"
  !insertmacro VortelleInstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vortelle ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vortelle.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; Reinstalled in place: the PATH entry the last install added is still ours.
  ${If} $PreviousPathEntry == 1
  ${AndIf} $PreviousFolder == $INSTDIR
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "PathEntryAdded" 1
  ${EndIf}
  ; The size of both folders: the program's and the effect's.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${GetSize} "${PLUGIN_DIR}" "/S=0K" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  CreateDirectory "${START_MENU}"
  CreateShortcut "${START_MENU}\Vortelle guide.lnk" "$INSTDIR\guide.html"
SectionEnd

; The system PATH, read and written whole through the registry's own calls:
; NSIS's strings hold 1,024 characters, and a workstation's PATH is often
; longer. The value is held as ";PATH;" in memory, so that an entry is found
; as ";FOLDER;" wherever it stands.
!define HKEY_LOCAL_MACHINE 0x80000002
!define KEY_READ_WRITE_64 0x2013F  ; KEY_READ | KEY_WRITE | KEY_WOW64_64KEY
!define REG_EXPAND_SZ 2

; Opens the Environment key and reads its Path into a buffer with room for
; FOLDER; leaves the key in $R1, the buffer in $R2 (";PATH;"), the value's
; type in $R3 and its length in characters in $R4. $R0 is 0 on success.
!macro ReadWholePath FOLDER
  StrCpy $R1 0
  StrCpy $R2 0
  StrCpy $R3 ${REG_EXPAND_SZ}
  StrCpy $R4 0
  System::Call 'advapi32::RegOpenKeyExW(p ${HKEY_LOCAL_MACHINE}, w "${ENVIRONMENT_KEY}", i 0, i ${KEY_READ_WRITE_64}, *p .R1) i .R0'
  ${If} $R0 == 0
    StrCpy $R5 0
    System::Call 'advapi32::RegQueryValueExW(p R1, w "Path", p 0, *i .R3, p 0, *i .R5) i .R6'
    ${If} $R6 != 0  ; no PATH yet
      StrCpy $R3 ${REG_EXPAND_SZ}
      StrCpy $R5 0
    ${EndIf}
    StrLen $R6 "${FOLDER}"
    IntOp $R6 $R6 * 2
    IntOp $R6 $R6 + $R5
    IntOp $R6 $R6 + 16
    System::Alloc $R6  ; zeroed
    Pop $R2
    System::Call 'kernel32::lstrcpyW(p R2, w ";")'
    ${If} $R5 > 0
      IntOp $R6 $R2 + 2
      System::Call 'advapi32::RegQueryValueExW(p R1, w "Path", p 0, p 0, p R6, *i R5) i .R0'
    ${EndIf}
    IntOp $R6 $R2 + 2
    System::Call 'kernel32::lstrlenW(p R6) i .R4'
    System::Call 'kernel32::lstrcatW(p R2, w ";")'
  ${EndIf}
!macroend

; Writes the buffer's PATH (from its second character) back, frees it and
; closes the key; $R0 is 0 on success.
!macro WriteWholePath
  IntOp $R6 $R2 + 2
  System::Call 'kernel32::lstrlenW(p R6) i .R5'
  IntOp $R5 $R5 + 1
  IntOp $R5 $R5 * 2
  System::Call 'advapi32::RegSetValueExW(p R1, w "Path", i 0, i R3, p R6, i R5) i .R0'
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
!macroend

!macro CloseWholePath
  ${If} $R2 != 0
    System::Free $R2
  ${EndIf}
  ${If} $R1 != 0
    System::Call 'advapi32::RegCloseKey(p R1)'
  ${EndIf}
!macroend

; $R8 becomes the last character of the string at ADDRESS (0 when it is
; empty), $R7 its address.
!macro LastCharacter ADDRESS
  StrCpy $R8 0
  System::Call 'kernel32::lstrlenW(p ${ADDRESS}) i .R7'
  ${If} $R7 > 0
    IntOp $R7 $R7 - 1
    IntOp $R7 $R7 * 2
    IntOp $R7 $R7 + ${ADDRESS}
    System::Call '*$R7(&i2 .R8)'
  ${EndIf}
!macroend

Section "Put vortelle on the PATH" SecPath
  !insertmacro ReadWholePath "$INSTDIR"
  ${If} $R0 != 0
    Goto cannot
  ${EndIf}
  System::Call 'shlwapi::StrStrIW(p R2, w ";$INSTDIR;") p .R6'
  ${If} $R6 != 0
    DetailPrint "$INSTDIR is on the PATH already."
    !insertmacro CloseWholePath
    Return
  ${EndIf}
  ; ";PATH;" becomes "PATH;FOLDER", or "PATH;FOLDER;" for a PATH that ends
  ; in ";", so that taking ";FOLDER" out again gives the PATH as it was.
  IntOp $R6 $R2 + 2
  !insertmacro LastCharacter $R6
  System::Call '*$R7(&i2 0)'  ; the ";" put after it
  !insertmacro LastCharacter $R6
  ${If} $R8 == 59  ; ';'
    System::Call 'kernel32::lstrcatW(p R2, w "$INSTDIR;")'
  ${ElseIf} $R4 > 0
    System::Call 'kernel32::lstrcatW(p R2, w ";$INSTDIR")'
  ${Else}
    System::Call 'kernel32::lstrcatW(p R2, w "$INSTDIR")'
  ${EndIf}
  !insertmacro WriteWholePath
  !insertmacro CloseWholePath
  ${If} $R0 != 0
    Goto cannot
  ${EndIf}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "PathEntryAdded" 1
  Return
cannot:
  !insertmacro CloseWholePath
  MessageBox MB_OK|MB_ICONEXCLAMATION "Vortelle is installed, but its folder could not be put on the PATH (error $R0). Add $INSTDIR to the PATH by hand, or run vortelle.exe from there." /SD IDOK
  SetErrorLevel 2
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} "The effect, into After Effects' common plug-in folder (Effect > Generate > Vortelle), and vortelle.exe with the guide and presets into the folder chosen next."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPath} "Add the vortelle folder to the system PATH, so a command prompt finds vortelle."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ReadRegStr $PreviousFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $PreviousPathEntry 0
  ${If} $PreviousFolder != ""
    ClearErrors
    ReadRegDWORD $PreviousPathEntry HKLM "${UNINSTALL_KEY}" "PathEntryAdded"
    ${If} ${Errors}  ; 1.0.0 did not note it: it added the entry whenever it could
      StrCpy $PreviousPathEntry 1
    ${EndIf}
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NOPATH" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecPath} 0
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  ReadRegDWORD $R9 HKLM "${UNINSTALL_KEY}" "PathEntryAdded"
  Delete "${START_MENU}\Vortelle guide.lnk"
  RMDir "${START_MENU}"
  Delete "${PLUGIN_DIR}\Vortelle.aex"
  RMDir "${PLUGIN_DIR}"
  !insertmacro VortelleRemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The PATH entry this install added, wherever it stands among the others.
  ${If} $R9 == 1
    !insertmacro ReadWholePath "$INSTDIR"
    ${If} $R0 == 0
      System::Call 'shlwapi::StrStrIW(p R2, w ";$INSTDIR;") p .R6'
      ${If} $R6 != 0
        ; ";A;FOLDER;B;" becomes ";A;B;": the rest moves over ";FOLDER".
        StrLen $R7 ";$INSTDIR"
        IntOp $R7 $R7 * 2
        IntOp $R7 $R7 + $R6
        System::Call 'kernel32::lstrlenW(p R7) i .R8'
        IntOp $R8 $R8 + 1
        IntOp $R8 $R8 * 2
        System::Call 'kernel32::RtlMoveMemory(p R6, p R7, i R8)'
        IntOp $R6 $R2 + 2
        !insertmacro LastCharacter $R6
        ${If} $R8 == 59
          System::Call '*$R7(&i2 0)'  ; the ";" put after it
        ${EndIf}
        !insertmacro WriteWholePath
      ${EndIf}
    ${EndIf}
    !insertmacro CloseWholePath
  ${EndIf}
SectionEnd
