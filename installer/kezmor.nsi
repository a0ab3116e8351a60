; The Windows installer: kezmor.exe in Program Files with a Start-menu entry, and the key file at
; C:\KEZMOR\KEZMOR.DTA. A key file that is there already is never overwritten, and the uninstaller
; leaves the key file in place: a user's genuine key file is the key to all their files. An install
; over an earlier one goes into the folder that one was installed in and replaces its program.
; Neither the installer nor the uninstaller touches anything while Kezmor runs: Windows cannot
; replace or delete a running program, so either would leave a program that nothing lists.
; The uninstaller removes the folders that the install made, and none that were there before.
;
; The finish page's picture is made by the build (installer/CMakeLists.txt) in the build's
; installer/ folder, beside BIN_DIR; -DWIZARD_BITMAP=... names another.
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
; The program's address, as its About box and its AppStream description give it.
!define ABOUT_URL "https://www.example.org/kezmor"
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

!ifndef WIZARD_BITMAP
    !define WIZARD_BITMAP "${BIN_DIR}\..\installer\kezmor-wizard.bmp"
!endif

!define MUI_ICON "${ICON_FILE}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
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

; Kezmor runs while its program file cannot be opened for writing: Windows (and Wine) refuse that
; for the file of a running program, and the check changes nothing. The user is asked to close it
; and retry; Cancel, and a silent run, end the installer or uninstaller with status 2 before it
; has changed anything.
!macro KEZMOR_CLOSED_FUNCTION PREFIX ACTION
Function ${PREFIX}KezmorClosed
    Push $0
    retry:
    IfFileExists "$INSTDIR\kezmor.exe" 0 closed
    ClearErrors
    FileOpen $0 "$INSTDIR\kezmor.exe" a
    IfErrors running
    FileClose $0
    Goto closed
    running:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Kezmor is running. Close Kezmor, then choose Retry to ${ACTION} it.$\r$\n$\r$\nCancel leaves Kezmor as it is." \
        /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Abort
    closed:
    Pop $0
FunctionEnd
!macroend
!insertmacro KEZMOR_CLOSED_FUNCTION "" "install"
!insertmacro KEZMOR_CLOSED_FUNCTION "un." "uninstall"

; The uninstaller, started as uninstall.exe, runs a copy of itself outside the install folder (so
; that the copy can remove uninstall.exe and the folder) and ends at once, with status 0 whatever
; the copy finds. With _?=FOLDER it runs in the folder itself and its caller waits for the whole
; uninstall and gets its status, but uninstall.exe and the folder stay. QuietUninstallString adds
; /HANDOVER to that: the uninstaller makes sure in the folder that Kezmor is closed (status 2
; when it is not), then hands the uninstall over to the copy, so that its caller learns of a
; refusal and nothing stays behind.
Function un.onInit
    SetRegView 64
    Call un.KezmorClosed
    StrCmp "$EXEDIR" "$INSTDIR" 0 uninstall_here
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/HANDOVER" $1
    IfErrors uninstall_here
    SetErrorLevel 0
    IfSilent 0 shown
    Exec '"$EXEPATH" /S'
    Quit
    shown:
    Exec '"$EXEPATH"'
    Quit
    uninstall_here:
FunctionEnd

; Started as the shortcut starts it, in the user's Documents, through the shell: the program runs as
; the user who runs the desktop, not with the installer's rights.
Function RunKezmor
    SetShellVarContext current
    SetOutPath "$DOCUMENTS"
    SetShellVarContext all
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\kezmor.exe"'
FunctionEnd

; The highest folder of the install folder's path that did not exist yet (empty when the install
; folder exists): this install makes it and every folder below it on the way.
Var FirstMissingFolder
Function FindFirstMissingFolder
    Push $1
    StrCpy $FirstMissingFolder ""
    StrCpy $1 "$INSTDIR"
    loop:
    IfFileExists "$1\*.*" done
    StrCpy $FirstMissingFolder "$1"
    ${GetParent} "$1" $1
    StrCmp $1 "" done loop
    done:
    Pop $1
FunctionEnd

Section "Kezmor"
    Call KezmorClosed
    SetShellVarContext all
    ReadRegStr $3 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $4 HKLM "${UNINSTALL_KEY}" "CreatedFolder"
    Call FindFirstMissingFolder
    ; Over an install in the same folder, what that install made stays what it made.
    StrCmp $FirstMissingFolder "" 0 noted
    StrCmp $3 "$INSTDIR" 0 noted
    StrCpy $FirstMissingFolder $4
    noted:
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
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${ABOUT_URL}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${ABOUT_URL}"
    ; Not one of Windows' own values: the uninstaller's note of the folders that the install made.
    StrCmp $FirstMissingFolder "" made_nothing
    WriteRegStr HKLM "${UNINSTALL_KEY}" "CreatedFolder" "$FirstMissingFolder"
    Goto made_noted
    made_nothing:
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "CreatedFolder"
    made_noted:
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S /HANDOVER _?=$INSTDIR'
SectionEnd

Section "Uninstall"
    ; The program goes first, and nothing else is touched until it is gone: an uninstall that
    ; cannot remove it leaves it listed, with its shortcuts.
    Call un.KezmorClosed
    Delete "$INSTDIR\kezmor.exe"
    IfFileExists "$INSTDIR\kezmor.exe" 0 removed
    MessageBox MB_OK|MB_ICONSTOP "Kezmor could not be removed from $INSTDIR: nothing was uninstalled." /SD IDOK
    SetErrorLevel 2
    Abort
    removed:
    SetShellVarContext all
    Delete "$SMPROGRAMS\Kezmor.lnk"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The folders above that the install made go too, while they are empty; none above the one it
    ; noted, and none if the note is not of a folder on the way up from this one.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "CreatedFolder"
    StrCpy $1 "$INSTDIR"
    StrLen $2 $0
    StrCmp $0 "" created_done
    created_up:
    StrCmp $1 $0 created_done
    StrCpy $3 $1 $2
    StrCmp $3 $0 0 created_done
    StrCpy $3 $1 1 $2
    StrCmp $3 "\" 0 created_done
    ${GetParent} "$1" $1
    RMDir "$1"
    Goto created_up
    created_done:
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; C:\KEZMOR\KEZMOR.DTA stays: every file encrypted with it needs it.
SectionEnd

; Handing Kezmor a file from Explorer: "Encrypt or decrypt with Kezmor" on the right-click menu of
; every file, and a Send To shortcut (of the user who installs: Send To is each user's own).
; MultiSelectModel=Document: Explorer offers the entry for a selection of files too, and starts the
; command once for each of them (15 at most); every start after the first hands its file to the
; Kezmor already open, where they all wait their turn. Windows 11 shows it under "Show more
; options".
!define FILE_VERB_KEY "Software\Classes\*\shell\Kezmor"

Section "Explorer entries"
    SetShellVarContext all
    WriteRegStr HKLM "${FILE_VERB_KEY}" "" "Encrypt or decrypt with Kezmor"
    WriteRegStr HKLM "${FILE_VERB_KEY}" "Icon" '"$INSTDIR\kezmor.exe",0'
    WriteRegStr HKLM "${FILE_VERB_KEY}" "MultiSelectModel" "Document"
    WriteRegStr HKLM "${FILE_VERB_KEY}\command" "" '"$INSTDIR\kezmor.exe" "%1"'
    SetShellVarContext current
    CreateShortcut "$SENDTO\Kezmor.lnk" "$INSTDIR\kezmor.exe"
SectionEnd

Section "un.Explorer entries"
    DeleteRegKey HKLM "${FILE_VERB_KEY}"
    SetShellVarContext current
    Delete "$SENDTO\Kezmor.lnk"
SectionEnd
