; The Windows installer: kezmor.exe in Program Files with a Start-menu entry, and the key file at
; C:\KEZMOR\KEZMOR.DTA. A key file that is there already is never overwritten, and the uninstaller
; leaves the key file in place: a user's genuine key file is the key to all their files.
;
; makensis -DBIN_DIR=... -DKEY_FILE=... -DOUT_FILE=... kezmor.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

Name "Kezmor"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Kezmor"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kezmor"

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

    CreateShortcut "$SMPROGRAMS\Kezmor.lnk" "$INSTDIR\kezmor.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kezmor"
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
