; The Windows installer: kezmor.exe in Program Files with a Start-menu entry, and the key file at
; C:\KEZMOR\KEZMOR.DTA. A key file that is there already is never overwritten, and the uninstaller
; leaves the key file in place: a user's genuine key file is the key to all their files. An install
; over an earlier one goes into the folder that one was installed in and replaces its program.
;
; makensis -DBIN_DIR=... -DKEY_FILE=... -DICON_FILE=... -DLICENSE_FILE=... -DVERSION=...
;          -DVERSION_QUAD=... -DCOPYRIGHT=... -DOUT_FILE=... kezmor.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true
ManifestSupportedOS Win10

!include MUI2.nsh
!include FileFunc.nsh

!define PUBLISHER "The Kezmor developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kezmor"

Name "Kezmor"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Kezmor"
BrandingText "Kezmor ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "Kezmor"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Kezmor installer"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run Kezmor"
!define MUI_FINISHPAGE_RUN_FUNCTION RunKezmor

!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A 64-bit program: its entry is in the registry's 64-bit view, where an earlier install left it.
Function .onInit
    SetRegView 64
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    StrCmp $0 "" +2
    StrCpy $INSTDIR $0
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

; Started as the shortcut starts it, in the user's Documents, through the shell: the program runs as
; the user who runs the desktop, not with the installer's rights.
Function RunKezmor
    SetShellVarContext current
    SetOutPath "$DOCUMENTS"
    SetShellVarContext all
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\kezmor.exe"'
FunctionEnd

Section "Kezmor"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${BIN_DIR}/kezmor.exe"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The program looks for its key file there and nowhere else.
    SetOutPath "C:\KEZMOR"
    SetOverwrite off
    File "/oname=KEZMOR.DTA" "${KEY_FILE}"
    SetOverwrite on

    ; The open-file dialog starts in the folder the program was started in: the user's Documents,
    ; not the key file's folder.
    SetShellVarContext current
    SetOutPath "$DOCUMENTS"
    SetShellVarContext all
    CreateShortcut "$SMPROGRAMS\Kezmor.lnk" "$INSTDIR\kezmor.exe" "" "$INSTDIR\kezmor.exe" 0

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kezmor"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kezmor.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\Kezmor.lnk"
    Delete "$INSTDIR\kezmor.exe"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; C:\KEZMOR\KEZMOR.DTA stays: every file encrypted with it needs it.
SectionEnd

; Handing Kezmor a file from Explorer: "Encrypt or decrypt with Kezmor" on the right-click menu of
; every file, and a Send To shortcut (of the user who installs: Send To is each user's own).
; MultiSelectModel=Single: Explorer offers the entry for one selected file, so that it never
; starts one program per file. Windows 11 shows it under "Show more options".
!define FILE_VERB_KEY "Software\Classes\*\shell\Kezmor"

Section "Explorer entries"
    SetShellVarContext all
    WriteRegStr HKLM "${FILE_VERB_KEY}" "" "Encrypt or decrypt with Kezmor"
    WriteRegStr HKLM "${FILE_VERB_KEY}" "Icon" '"$INSTDIR\kezmor.exe",0'
    WriteRegStr HKLM "${FILE_VERB_KEY}" "MultiSelectModel" "Single"
    WriteRegStr HKLM "${FILE_VERB_KEY}\command" "" '"$INSTDIR\kezmor.exe" "%1"'
    SetShellVarContext current
    CreateShortcut "$SENDTO\Kezmor.lnk" "$INSTDIR\kezmor.exe"
SectionEnd

Section "un.Explorer entries"
    DeleteRegKey HKLM "${FILE_VERB_KEY}"
    SetShellVarContext current
    Delete "$SENDTO\Kezmor.lnk"
SectionEnd
