; Kovarel's Windows installer: per user, no administrator rights needed.
;   program  %LOCALAPPDATA%\Programs\Kovarel   kovarel.exe, libmpg123-0.dll, licences, uninstaller
;   data     %LOCALAPPDATA%\Kovarel            the console's working folder: memories.db,
;                                               info.txt, waterfall_history.bin, samples
; The Start-menu and desktop shortcuts start the console in the data folder, which the
; uninstaller leaves in place so the operator's memories survive a reinstall.
; makensis -DVERSION=16.0.10 -DSTAGE=<folder with kovarel.exe and licenses\> -DOUTFILE=<setup.exe>
Unicode true
Target amd64-unicode ; the console is 64-bit, and so is the installer (Wine runs it without 32-bit support)
SetCompressor /SOLID lzma
RequestExecutionLevel user

!ifndef VERSION | STAGE | OUTFILE
!error "define VERSION, STAGE and OUTFILE"
!endif

!define PRODUCT "Kovarel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kovarel"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kovarel"
InstallDirRegKey HKCU "Software\Kovarel" "InstallDir"
Icon "${STAGE}\kovarel.ico"
UninstallIcon "${STAGE}\kovarel.ico"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "Kovarel"

!include "MUI2.nsh"
!define MUI_ICON "${STAGE}\kovarel.ico"
!define MUI_UNICON "${STAGE}\kovarel.ico"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartConsole
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licenses\Kovarel third-party licences.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

Function StartConsole
    SetOutPath "$LOCALAPPDATA\Kovarel"
    Exec '"$INSTDIR\kovarel.exe"'
FunctionEnd

Section "Kovarel"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${STAGE}\kovarel.exe"
    ; The MP3 decoder (LGPL), a DLL of its own so that it can be replaced.
    File "${STAGE}\libmpg123-0.dll"
    SetOutPath "$INSTDIR\licenses"
    File "${STAGE}\licenses\*.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The working folder: everything the console writes lives here.
    CreateDirectory "$LOCALAPPDATA\Kovarel"
    CreateDirectory "$LOCALAPPDATA\Kovarel\samples"
    SetOutPath "$LOCALAPPDATA\Kovarel"
    CreateShortcut "$SMPROGRAMS\Kovarel.lnk" "$INSTDIR\kovarel.exe" "" "$INSTDIR\kovarel.exe" 0
    CreateShortcut "$DESKTOP\Kovarel.lnk" "$INSTDIR\kovarel.exe" "" "$INSTDIR\kovarel.exe" 0

    WriteRegStr HKCU "Software\Kovarel" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kovarel.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Kovarel.lnk"
    Delete "$DESKTOP\Kovarel.lnk"
    Delete "$INSTDIR\kovarel.exe"
    Delete "$INSTDIR\libmpg123-0.dll"
    Delete "$INSTDIR\licenses\*.txt"
    RMDir "$INSTDIR\licenses"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\Kovarel"
SectionEnd
