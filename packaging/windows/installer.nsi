; The Windows installer of VELMOR ZOZI: the 64-bit VST3 bundle, as built, into the VST3 folder
; that Windows DAWs scan (Common Files\VST3), for all users, with one entry in Apps & Features.
; The user's presets and window settings (%APPDATA%\Orvik\VELMOR ZOZI) are theirs: nothing here
; writes or removes them.
;
; scripts/package.sh runs makensis with
;   -DVERSION=<x.y.z>  -DBUNDLE=<the built "VELMOR ZOZI.vst3" folder>  -DLICENCE=<licence, CRLF>
;   -DMAKER_PAGE=<the maker's web page>  -DOUTFILE=<setup.exe>
;
; Exit codes: 0 installed or removed; 1 cancelled by the user; 2 refused or failed (a newer
; version installed and /S given, a file that could not be written or removed).

Unicode true
; The amd64 stubs: a 64-bit process sees the 64-bit registry and Program Files as they are.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh

!define PRODUCT "VELMOR ZOZI"
!define PUBLISHER "Orvik"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define PROGRAM_FOLDER "$PROGRAMFILES64\${PUBLISHER}\${PRODUCT}"
!define EXIT_REFUSED 2

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; The folder Windows DAWs scan for VST3 plug-ins; an earlier installation's folder wins.
InstallDir "$COMMONFILES64\VST3"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(FolderText)"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(FinishText)"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(UninstallText)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for systems in neither; the system's language picks the other.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "GPL-3.0-or-later"

LangString WelcomeText ${LANG_ENGLISH} "This installs ${PRODUCT} ${VERSION}, a stereo reverb plug-in (VST3, 64-bit), for every user of this computer.$\r$\n$\r$\nClose your DAW before you go on, so that the plug-in can be replaced.$\r$\n$\r$\nYour own presets and window settings are kept."
LangString WelcomeText ${LANG_JAPANESE} "${PRODUCT} ${VERSION}（ステレオ・リバーブ・プラグイン、VST3、64ビット）を、このコンピューターのすべてのユーザー向けにインストールします。$\r$\n$\r$\nプラグインを置き換えられるよう、続ける前にDAWを閉じてください。$\r$\n$\r$\nユーザー・プリセットとウィンドウの設定はそのまま残ります。"
LangString FolderText ${LANG_ENGLISH} "${PRODUCT}.vst3 goes into this folder, the VST3 folder that Windows DAWs scan. Keep it unless your DAW looks elsewhere."
LangString FolderText ${LANG_JAPANESE} "${PRODUCT}.vst3 を、WindowsのDAWが探すVST3フォルダーであるこのフォルダーに入れます。DAWが別の場所を探す場合を除き、このままにしてください。"
LangString FinishText ${LANG_ENGLISH} "${PRODUCT} ${VERSION} is installed. Let your DAW scan its plug-ins again to find it."
LangString FinishText ${LANG_JAPANESE} "${PRODUCT} ${VERSION} をインストールしました。DAWでプラグインを再スキャンしてください。"
LangString UninstallText ${LANG_ENGLISH} "This removes ${PRODUCT}.vst3 from your VST3 folder, and the folder below with this uninstaller. Your own presets and window settings stay."
LangString UninstallText ${LANG_JAPANESE} "VST3フォルダーの ${PRODUCT}.vst3 と、このアンインストーラーのある下のフォルダーを削除します。ユーザー・プリセットとウィンドウの設定は残ります。"
LangString NewerInstalled ${LANG_ENGLISH} "${PRODUCT} $0 is installed, which is newer than ${VERSION}.$\r$\n$\r$\nReplace it with the older ${VERSION}?"
LangString NewerInstalled ${LANG_JAPANESE} "より新しい ${PRODUCT} $0 がインストールされています。$\r$\n$\r$\n古い ${VERSION} に置き換えますか？"
LangString CannotWrite ${LANG_ENGLISH} "The plug-in could not be written to $INSTDIR\${PRODUCT}.vst3. Close every program that uses it (your DAW) and run the installer again."
LangString CannotWrite ${LANG_JAPANESE} "$INSTDIR\${PRODUCT}.vst3 に書き込めませんでした。プラグインを使っているプログラム（DAW）をすべて閉じてから、もう一度インストーラーを実行してください。"
LangString CannotRemove ${LANG_ENGLISH} "$0\${PRODUCT}.vst3 could not be removed. Close every program that uses it (your DAW) and uninstall again."
LangString CannotRemove ${LANG_JAPANESE} "$0\${PRODUCT}.vst3 を削除できませんでした。プラグインを使っているプログラム（DAW）をすべて閉じてから、もう一度アンインストールしてください。"

Function .onInit
    ; Installing again, or a newer version, replaces the old one in place; an older version over
    ; a newer one asks first, and refuses when nobody can be asked.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $0 != ""
        ${VersionCompare} "$0" "${VERSION}" $1
        ${If} $1 == 1
            ${If} ${Silent}
                SetErrorLevel ${EXIT_REFUSED}
                Quit
            ${EndIf}
            MessageBox MB_YESNO|MB_ICONEXCLAMATION "$(NewerInstalled)" IDYES replaceNewer
            SetErrorLevel 1
            Quit
            replaceNewer:
        ${EndIf}
    ${EndIf}
FunctionEnd

Section
    ; The old bundle goes first, so that no file of another version stays inside the new one.
    RMDir /r "$INSTDIR\${PRODUCT}.vst3"
    ClearErrors
    SetOutPath "$INSTDIR\${PRODUCT}.vst3"
    File /r "${BUNDLE}/*"
    ${If} ${Errors}
        SetErrorLevel ${EXIT_REFUSED}
        MessageBox MB_OK|MB_ICONSTOP "$(CannotWrite)" /SD IDOK
        Abort
    ${EndIf}

    SetOutPath "${PROGRAM_FOLDER}"
    File "/oname=LICENSE.txt" "${LICENCE}"
    WriteUninstaller "${PROGRAM_FOLDER}\uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${MAKER_PAGE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${PROGRAM_FOLDER}\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"${PROGRAM_FOLDER}\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR\${PRODUCT}.vst3" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    ; $INSTDIR is the uninstaller's own folder; the bundle is where the installer put it.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
        StrCpy $0 "$COMMONFILES64\VST3"
    ${EndIf}
    RMDir /r "$0\${PRODUCT}.vst3"
    ${If} ${FileExists} "$0\${PRODUCT}.vst3\*.*"
        ; Still in use: the entry stays, so that the user can uninstall again.
        SetErrorLevel ${EXIT_REFUSED}
        MessageBox MB_OK|MB_ICONSTOP "$(CannotRemove)" /SD IDOK
        Abort
    ${EndIf}

    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$INSTDIR\.." ; the maker's folder, once nothing else of theirs is in it
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
