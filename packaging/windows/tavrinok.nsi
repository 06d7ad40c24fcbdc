; The Windows installer: both programs, the help text, the Russian readme and
; the sample, Start-menu shortcuts and an uninstaller, for the current user or
; for all users (/CurrentUser or /AllUsers with /S).
; makensis -DVERSION=1.1 -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe> [-DX86]
; 64-bit, like the programs: Windows on x86-64, and Wine without its 32-bit
; part. With X86 defined, a 32-bit installer of the 32-bit build, which runs
; on either system and installs into the 32-bit Program Files.
!ifdef X86
Target x86-unicode
!define BITS " (32-разрядная)"
!else
Target amd64-unicode
!define MULTIUSER_USE_PROGRAMFILES64
!define BITS ""
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "Tavrinok"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrinok"
; «Открыть с помощью» for tables: offered, never made their default program.
!define APPLICATION_KEY "Software\Classes\Applications\tavrinok.exe"
!define PROGID "Tavrinok.Table"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "Software\${PRODUCT}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "Software\${PRODUCT}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "© 2006-2026 The Tavrinok developers"

!define MUI_ICON "${STAGE}\..\tavrinok.ico"
!define MUI_UNICON "${STAGE}\..\tavrinok.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\tavrinok.exe"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

; The installer runs elevated for all users, and so would the program it
; starts: not offered then, so that the first run is the user's own.
Function FinishPageShow
  ${If} $MultiUser.InstallMode == "AllUsers"
    SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

; The extension's «Открыть с помощью» list gains Tavrinok; its default stays.
!macro OfferFor EXTENSION
  WriteRegStr SHCTX "${APPLICATION_KEY}\SupportedTypes" "${EXTENSION}" ""
  WriteRegNone SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids" "${PROGID}"
!macroend

!macro WithdrawFrom EXTENSION
  DeleteRegValue SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids" "${PROGID}"
!macroend

; A program that runs cannot be replaced. Asked to be closed; silently, the
; installer ends with a non-zero exit status rather than leave it in place.
!macro CloseIfRunning PROGRAM
  ${Do}
    ClearErrors
    ${IfNot} ${FileExists} "$INSTDIR\${PROGRAM}"
      ${Break}
    ${EndIf}
    ; Opening it for writing fails while it runs.
    FileOpen $0 "$INSTDIR\${PROGRAM}" a
    ${IfNot} ${Errors}
      FileClose $0
      ${Break}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PROGRAM} запущен. Закройте ${PRODUCT} и нажмите «Повтор»." /SD IDCANCEL IDCANCEL`
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
!macroend

Section
  !insertmacro CloseIfRunning tavrinok.exe
  !insertmacro CloseIfRunning tavrinok-convert.exe
  ; A file that cannot be written fails the installation: never the old
  ; program left in place under a report of success.
  AllowSkipFiles off
  SetOutPath "$INSTDIR"
  File "${STAGE}\tavrinok.exe"
  File "${STAGE}\tavrinok-convert.exe"
  File "${STAGE}\help.txt"
  File "${STAGE}\readme-ru.txt"
  File "${STAGE}\guide-ru.txt"
  File "${STAGE}\points.txt"
  File "${STAGE}\points-comma.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\tavrinok.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Справка ${PRODUCT}.lnk" "$INSTDIR\help.txt"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Прочти меня.lnk" "$INSTDIR\readme-ru.txt"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Удалить ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe" \
    "/$MultiUser.InstallMode"

  WriteRegStr SHCTX "Software\${PRODUCT}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "Software\${PRODUCT}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}${BITS}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavrinok.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

  WriteRegStr SHCTX "${APPLICATION_KEY}" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr SHCTX "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\tavrinok.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Таблица точек для ${PRODUCT}"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\tavrinok.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" \
    '"$INSTDIR\tavrinok.exe" "%1"'
  !insertmacro OfferFor .txt
  !insertmacro OfferFor .csv
  !insertmacro OfferFor .ods
  !insertmacro OfferFor .xlsx
SectionEnd

; The user's settings (tavrinok.ini beside the programs or in %APPDATA%)
; stay; the folder goes only when nothing else is left in it.
Section "Uninstall"
  Delete "$INSTDIR\tavrinok.exe"
  Delete "$INSTDIR\tavrinok-convert.exe"
  Delete "$INSTDIR\help.txt"
  Delete "$INSTDIR\readme-ru.txt"
  Delete "$INSTDIR\guide-ru.txt"
  Delete "$INSTDIR\points.txt"
  Delete "$INSTDIR\points-comma.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Справка ${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Прочти меня.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Удалить ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "Software\${PRODUCT}"
  DeleteRegKey SHCTX "${APPLICATION_KEY}"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  !insertmacro WithdrawFrom .txt
  !insertmacro WithdrawFrom .csv
  !insertmacro WithdrawFrom .ods
  !insertmacro WithdrawFrom .xlsx
SectionEnd
