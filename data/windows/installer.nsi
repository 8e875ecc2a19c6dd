; The per-user installer of the Windows manager, made by scripts/package-windows.sh, which
; defines VERSION, FILES and UNINSTALL_FILES (the lists of what it staged), ESTIMATED_SIZE (in
; KiB) and OUTFILE. No administrator rights: everything goes into the user's own folders and
; registry.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "ZAV3 Manager"
!define PUBLISHER "ZAV3 Manager developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; "temp.gif" and "temp.prg" go to the current folder: the Start-menu entries start the programs in
; a folder of the user's, where the user finds them and may write. The demo has a folder of its
; own, so that its "temp.prg" never overwrites one kept from the phone.
!define WORK_FOLDER "$DOCUMENTS\${PRODUCT}"
!define DEMO_WORK_FOLDER "$DOCUMENTS\${PRODUCT}\demo"
; Where the programs keep their port locks, their log and zav3ctl's history.
!define STATE_FOLDER "$LOCALAPPDATA\zav3manager"

Name "${PRODUCT} ${VERSION}"
BrandingText "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\readme.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the readme"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A program of ours that runs cannot be replaced or removed: the user closes it first, or the
; whole run stops before anything is changed, so that no half-removed or half-replaced copy is
; left (a silent run stops at once). A running program's file cannot be opened for writing.
!macro REFUSE_WHILE_RUNNING FILE
  ${If} ${FileExists} "${FILE}"
    ${Do}
      ClearErrors
      FileOpen $0 "${FILE}" a
      ${IfNot} ${Errors}
        FileClose $0
        ${Break}
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${FILE} is running. Close it, then press \
        Retry." /SD IDCANCEL IDRETRY +2
      Abort "${FILE} is running."
    ${Loop}
  ${EndIf}
!macroend
!macro REFUSE_WHILE_ANY_RUNS
  !insertmacro REFUSE_WHILE_RUNNING "$INSTDIR\zav3manager.exe"
  !insertmacro REFUSE_WHILE_RUNNING "$INSTDIR\zav3ctl.exe"
  !insertmacro REFUSE_WHILE_RUNNING "$INSTDIR\demo\zav3manager.exe"
  !insertmacro REFUSE_WHILE_RUNNING "$INSTDIR\demo\zav3ctl.exe"
!macroend

Section "${PRODUCT}"
  !insertmacro REFUSE_WHILE_ANY_RUNS
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A shortcut's working folder is the output path when it is made.
  CreateDirectory "${WORK_FOLDER}"
  SetOutPath "${WORK_FOLDER}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\zav3manager.exe" "" \
                 "$INSTDIR\zav3manager.exe" 0 SW_SHOWNORMAL "" \
                 "Lists, reads and writes the NVM sections of the phone"
  CreateDirectory "${DEMO_WORK_FOLDER}"
  SetOutPath "${DEMO_WORK_FOLDER}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT} demo phone.lnk" "$INSTDIR\demo\zav3manager.exe" "" \
                 "$INSTDIR\demo\zav3manager.exe" 0 SW_SHOWNORMAL "" \
                 "ZAV3 Manager with an emulated phone, to try it without one"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zav3manager.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${ESTIMATED_SIZE}
SectionEnd

; Removes what was installed and what the programs made for themselves, file by file; keeps what
; is the user's: the settings (zav3manager.INI, beside each program or in the user's
; application data), zav3ctl's history, the files in the working folders, and anything else put
; into the program's folder, the phone's gbp.dll above all, which we did not install and may not
; be able to give back. A folder that still holds something of the user's stays.
Section "Uninstall"
  !insertmacro REFUSE_WHILE_ANY_RUNS
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT} demo phone.lnk"

  ; The emulated phone's memory, beside its gbp.dll (the folder is the user's, so it can be
  ; written there). One in the user's data folder belongs to a copy elsewhere, and stays.
  RMDir /r "$INSTDIR\demo\phone-nvm"
  ; and the locks of its ports, beside it
  Delete "$INSTDIR\demo\phone-nvm-COM*.lock"
  !include "${UNINSTALL_FILES}"
  Delete "$INSTDIR\uninstall.exe"

  Delete "${STATE_FOLDER}\port-COM*.lock"
  Delete "${STATE_FOLDER}\zav3manager.log"
  Delete "${STATE_FOLDER}\zav3manager.log.1"
  RMDir "${STATE_FOLDER}"
  RMDir "${DEMO_WORK_FOLDER}"
  RMDir "${WORK_FOLDER}"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  IfFileExists "$INSTDIR\gbp.dll" 0 +2
    MessageBox MB_OK|MB_ICONINFORMATION "The phone's gbp.dll was not installed with ${PRODUCT} \
      and is left where you put it, in $INSTDIR. Delete it yourself when you no longer need it." \
      /SD IDOK
  RMDir "$INSTDIR"
SectionEnd
