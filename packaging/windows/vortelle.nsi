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
; leaves the PATH alone. The uninstaller takes /S as well.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vortelle"
!define PLUGIN_DIR "$PROGRAMFILES64\Adobe\Common\Plug-ins\7.0\MediaCore\Vortelle"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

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
!include "StrFunc.nsh"
!include "${FILES}"
${StrStr}
${UnStrRep}

!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; NSIS strings hold NSIS_MAX_STRLEN characters: a longer PATH would be read
; cut short, and writing it back would lose the rest. Such a PATH is left as
; it is, and the log says so.
!define PATH_ROOM 900

Section "Vortelle effect and the vortelle command" SecMain
  SectionIn RO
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
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Put vortelle on the PATH" SecPath
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $1 $0
  ${If} $1 > ${PATH_ROOM}
    DetailPrint "The PATH is too long to change here; add $INSTDIR to it by hand."
    Return
  ${EndIf}
  ${StrStr} $2 ";$0;" ";$INSTDIR;"
  ${If} $2 != ""
    Return  ; already there
  ${EndIf}
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR"
  ${Else}
    StrCpy $0 "$0;$INSTDIR"
  ${EndIf}
  WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} "The effect, into After Effects' common plug-in folder (Effect > Generate > Vortelle), and vortelle.exe with the guide and presets into the folder chosen next."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPath} "Add the vortelle folder to the system PATH, so a command prompt finds vortelle."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NOPATH" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecPath} 0
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "${PLUGIN_DIR}\Vortelle.aex"
  RMDir "${PLUGIN_DIR}"
  !insertmacro VortelleRemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The PATH entry, wherever it stands among the others.
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $1 $0
  ${If} $1 > ${PATH_ROOM}
    DetailPrint "The PATH is too long to change here; remove $INSTDIR from it by hand."
  ${Else}
    ${UnStrRep} $2 ";$0;" ";$INSTDIR;" ";"
    StrCpy $2 $2 "" 1  ; the semicolons added around it
    StrCpy $2 $2 -1
    ${If} $2 != $0
      WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$2"
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}
SectionEnd
