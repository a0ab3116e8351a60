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
