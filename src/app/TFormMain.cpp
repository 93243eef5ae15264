/*
 * The program's main window. It lays itself out from a design table, restores and saves the import
 * options in the registry, and acts as the ImportHost that ImportSession reads options from and
 * reports through. FormCreate builds the port and the session, and FormDestroy saves the settings
 * and frees them. The tray icon and popup menu come after the first paint through a one-shot
 * timer. While an import runs, a close request, a session end and a port-list refresh are each
 * held back or deferred until it ends.
 */
#include "app/TFormMain.h"

#include <shellapi.h>

#include "app/SessionEnd.h"
#include "app/Texts.h"
#include "app/resources/ResourceIds.h"
#include "app/win32/Win32ImportJournal.h"
#include "app/win32/Win32TargetWindow.h"
#include "base/Exception.h"
#include "base/SystemFunction.h"
#include "crash/intercept/Crashlog.h"
#include "serial/win32/Win32CommApi.h"
#include "serial/win32/Win32Registry.h"
#include "ui/frame/TTrayIcon.h"
#include "ui/style/TFlatButton.h"
#include "ui/style/TFlatMenuPainter.h"
#include "ui/style/TFlatPanel.h"
#include "ui/style/TImageList.h"
#include "ui/toolkit/GraphicControls.h"
#include "ui/toolkit/Scaling.h"
#include "ui/toolkit/StandardControls.h"
#include "ui/toolkit/TApplication.h"
#include "ui/toolkit/TPopupMenu.h"
#include "ui/toolkit/TRegistryIniFile.h"

namespace brenvik {
namespace {

// Serves both as the form's design name and as the registry section holding the settings, so
// changing it loses the saved settings.
const char kFormName[] = "FormMain4D643DD6BD8E447C9291EEDF0A10BE65";
// Shown as the extra text line of the shell's About box; passed as narrow bytes to the ANSI call.
const char kMakerNotice[] = "Morvane: program do importu kod\xf3w z kolektora danych.";
// Passed with each menu bitmap to the image list as its key colour.
constexpr COLORREF kImageKey = RGB(255, 0, 255);
// What the window's first picture does not need waits for this timer: a
// timer's message comes only when no window of the thread has anything left
// to paint.
constexpr UINT_PTR kAfterFirstPaintTimer = 1;

// The icon comes from the executable's resources at the given pixel size. LR_SHARED leaves the
// handle owned by the system, so callers must not destroy it. A missing resource gives a null
// handle, which the tray code replaces.
HICON ProgramIcon(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_BRENVIK), IMAGE_ICON, size,
                                         size, LR_SHARED));
}

// The frame's parts in this window's geometry, and the window's own controls.
const FormDesign& MainDesign() {
    // Built once on first use. Event strings such as "FormCreate" and "deCutChange" must match the
    // names registered in the constructor. The spin edit's 10 to 100 range bounds what CodeLength
    // returns.
    static const FormDesign design = {
        {"form", kFormName, "", {{"ClientSize", "409,300"}, {"Position", "poScreenCenter"}, {"Caption", ""},
                                 {"Icon", std::to_string(IDI_BRENVIK)},
                                 {"OnCreate", "FormCreate"}, {"OnDestroy", "FormDestroy"}}},
        {"", "PTitle", "", {{"Bounds", "0,0,409,62"}}},
        {"", "lbEditName", "", {{"Visible", "False"}, {"Caption", ""}}},
        {"", "lbEditDescription", "",
         {{"Bounds", "11,11,336,46"},
          {"Caption", "Wska\xbf miejsce w kt\xf3rym maj\xb9 by\xe6 wprowadzone dane, plik utworzony przez kolektor, a "
                      "nast\xeapnie wybierz Importuj. Pami\xeataj, \xbf"
                      "e podczas importu musi by\xe6 uruchomiony system Veltra II."}}},
        {"", "ShapeImage", "", {{"Bounds", "355,9,46,46"}}},
        {"", "ImageClass", "", {{"Bounds", "362,16,32,32"}, {"Hint", "|Informacja o tw\xf3rcach programu."}}},
        {"", "pnHint", "", {{"Bounds", "0,216,409,38"}}},
        {"", "spHint", "", {{"Bounds", "10,0,395,32"}}},
        {"", "lbHint", "", {{"Bounds", "16,3,384,26"}}},
        {"", "bvBottom", "", {{"Bounds", "0,254,409,3"}}},
        {"", "Panel1", "", {{"Bounds", "0,257,409,43"}}},
        {"", "BtnHelp", "", {{"Caption", "&Pomoc"}}},
        {"", "BtnClose", "",
         {{"Bounds", "228,10,80,23"}, {"Caption", "&Importuj"}, {"ModalResult", "0"}, {"OnClick", "BtnCloseClick"},
          {"Hint", "Przycisk <b>Importuj</b> powoduje wys\xb3"
                   "anie kod\xf3w do systemu Veltra II."}}},
        {"", "BtnCancel", "",
         {{"Bounds", "316,10,80,23"}, {"Caption", "&Zamknij"}, {"OnClick", "BtnCancelClick"},
          {"Hint", "Przycisk <b>Zamknij</b> powoduje zamkni\xea"
                   "cie tego okna dialogowego."}}},
        {"", "cbShowHints", "", {{"StyleController", "EditStyleController1"}}},
        {"TEditStyleController", "EditStyleController1", "",
         {{"BorderColor", "clBtnShadow"}, {"HotColor", "clHighlight"}, {"HotTrack", "True"}}},
        {"TFlatPanel", "FlatPanel1", "", {{"Bounds", "4,68,400,141"}, {"Color", "14278369"}, {"TabOrder", "3"}}},
        {"TLabel", "Label1", "FlatPanel1", {{"Bounds", "24,19,49,13"}, {"Caption", "Port &COM:"}}},
        {"TPickList", "edtComPort", "FlatPanel1", {{"StyleController", "EditStyleController1"}, {"Bounds", "112,16,209,21"}, {"TabOrder", "4"}}},
        {"TCheckBox", "deRefresh", "FlatPanel1",
         {{"StyleController", "EditStyleController1"}, {"Bounds", "112,40,169,21"}, {"Caption", "&Steruj od\x9cwie\xbf"
                                                   "aniem"},
          {"TabOrder", "0"}, {"OnChange", "deCutChange"},
          {"Hint", "|Funkcja <b>Steruj od\x9cwie\xbf"
                   "aniem</b> wy\xb3\xb9"
                   "cza od\x9cwie\xbf"
                   "anie listy wyrob\xf3w podczas skanowania."}}},
        {"TCheckBox", "deCut", "FlatPanel1",
         {{"StyleController", "EditStyleController1"}, {"Bounds", "112,64,169,21"}, {"Caption", "Ucinaj &ko\xf1"
                                                  "c\xf3wki"},
          {"TabOrder", "1"}, {"OnChange", "deCutChange"},
          {"Hint", "|Funkcja <b>Ucinaj ko\xf1"
                   "c\xf3wki</b> odpowiednio formatuje dane dla systemu Veltra II."}}},
        {"TCheckBox", "deIgnore", "FlatPanel1",
         {{"StyleController", "EditStyleController1"}, {"Bounds", "112,88,169,21"}, {"Caption", "I&gnoruj niepe\xb3ne"}, {"TabOrder", "3"},
          {"OnChange", "deCutChange"},
          {"Hint", "|Funkcja <b>Ignoruj niepe\xb3ne</b> spowoduje, \xbf"
                   "e program b\xea"
                   "dzie ignorowa\xb3 wszystkie kody kt\xf3rych d\xb3ugo\x9c\xe6 jest inna ni\xbf podano w polu "
                   "<b>D\xb3ugo\x9c\xe6 kodu</b>."}}},
        {"TLabel", "Label2", "FlatPanel1",
         {{"Bounds", "24,115,71,13"}, {"Caption", "&D\xb3ugo\x9c\xe6 kodu:"}, {"FocusControl", "deCodeLen"}}},
        {"TSpinEdit", "deCodeLen", "FlatPanel1",
         {{"StyleController", "EditStyleController1"}, {"Bounds", "112,112,41,21"}, {"MinValue", "10"}, {"MaxValue", "100"}, {"Value", "10"}, {"TabOrder", "2"},
          {"Hint", "|<b>D\xb3ugo\x9c\xe6 kodu</b> okre\x9cla do jakiej d\xb3ugo\x9c"
                   "ci ma by\xe6 \"uci\xeaty\" importowany kod kreskowy."}}},
    };
    return design;
}

}  // namespace

TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::TFormMain4D643DD6BD8E447C9291EEDF0A10BE65(TComponent* owner)
    : TFormA(owner, MainDesign(), "TFormMain4D643DD6BD8E447C9291EEDF0A10BE65") {
    DefaultHint = LoadText(kTextDefaultHint);
    // Each name here resolves one event string of MainDesign; a string with no registered name has
    // no handler to call.
    RegisterHandler("FormCreate", [this](TObject* sender) { FormCreate(sender); });
    RegisterHandler("FormDestroy", [this](TObject* sender) { FormDestroy(sender); });
    RegisterHandler("BtnCloseClick", [this](TObject* sender) { BtnCloseClick(sender); });
    RegisterHandler("BtnCancelClick", [this](TObject* sender) { BtnCancelClick(sender); });
    RegisterHandler("deCutChange", [this](TObject* sender) { deCutChange(sender); });
    RegisterHandler("ImageClassClick", [this](TObject* sender) { ImageClassClick(sender); });
    ShowProgramPicture();
    // Closed while an import runs (the tray's "Zamknij", a close request
    // from outside): the import ends first, at its next code boundary, with
    // the messages pumped and its outcome shown; then the window closes.
    OnClose = [this, frameClose = OnClose](TObject* sender, TCloseAction& action) {
        // The close arrives while Run is pumping messages further down the stack. Cancelling it
        // and setting closeAfterImport_ lets BtnCloseClick close the window once Run returns.
        if (import_ && import_->Running()) {
            import_->RequestStop();
            closeAfterImport_ = true;
            action = TCloseAction::caNone;
            return;
        }
        // The frame's own close handler, captured by value at construction, still runs whenever no
        // import is in progress.
        if (frameClose) frameClose(sender, action);
    };
}

TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::~TFormMain4D643DD6BD8E447C9291EEDF0A10BE65() = default;

template <typename T>
T& TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::Control(const char* name) {
    // Every option read goes through this lookup, so a control renamed in the design or of another
    // class fails with an exception at first use.
    auto* control = dynamic_cast<T*>(FindComponent(name));
    if (!control) throw Exception(std::string("Component ") + name + " not found");
    return *control;
}

// The window itself has the program's icon from its design; the title band shows it too.
void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::ShowProgramPicture() {
    // Scaled so the 32-pixel image box gets an icon sized for the screen's scaling.
    Control<TImage>("ImageClass").SetPicture(ProgramIcon(ScaleToScreen(32)));
}

// Neither is needed for the window's first picture, and talking to the shell
// costs more than anything that picture needs: they come after it, or at once
// when the program starts in the tray.
void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::CreateMenuAndTrayIcon() {
    popupMenu_ = new TPopupMenu(this);
    popupMenu_->Name = "PopupMenu1";
    // Items are added in display order.
    popupMenu_->Add("pmOpen", "&Otw\xf3rz", [this](TObject* sender) { pmOpenClick(sender); })->ImageIndex = 1;
    // The tray's import reuses the button's handler, so Run's nesting guard and the deferred close
    // apply to it too.
    popupMenu_->Add("pmImport", "&Importuj kody", [this](TObject* sender) { BtnCloseClick(sender); })->ImageIndex = 2;
    popupMenu_->Add("N1", "-");
    popupMenu_->Add("pmClose", "&Zamknij", [this](TObject* sender) { pmCloseClick(sender); })->ImageIndex = 0;
    auto* painter = new TFlatMenuPainter(this);
    painter->Name = "FlatMenu1";
    painter->Font = {"Tahoma", 8, 0, SystemColor(7)};
    painter->SelectFontColor = SystemColor(7);
    painter->SetFlatContainers(xcForm | xcToolbar | xcCoolbar | xcControlbar | xcPanel);
    painter->SetFlatControls(xcPopupMenu);
    painter->SetActive(true);
    auto* images = new TImageList(this);
    images->Name = "ImageList1";
    // Added in this order, the bitmaps take indices 0, 1 and 2, matching the ImageIndex given to
    // Zamknij, Otwórz and Importuj kody above.
    for (int id : {IDB_MENU_CLOSE, IDB_MENU_OPEN, IDB_MENU_IMPORT}) images->AddResource(id, kImageKey);
    popupMenu_->Images = images;
    // The same menu also opens from the options panel, not only from the tray.
    Control<TFlatPanel>("FlatPanel1").PopupMenu = popupMenu_;

    trayIcon_ = new TTrayIcon(this);
    trayIcon_->Name = "TrayIcon1";
    trayIcon_->SetHint(LoadText(kTextAppTitle));
    // Sized to the system's small-icon metric; the stock application icon stands in when the
    // resource cannot be loaded.
    HICON icon = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
    trayIcon_->SetIcon(icon ? icon : LoadIcon(nullptr, IDI_APPLICATION));
    trayIcon_->SetPopupMenu(popupMenu_);
    trayIcon_->OnDblClick = [this](TObject* sender) { TrayIcon1DblClick(sender); };
    // Called only after hint, icon, menu and double-click handler are all set.
    trayIcon_->Loaded();
}

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::FormCreate(TObject*) {
    SetCaption(LoadText(kTextAppTitle));
    // The order matters: the port needs the registry reader, the session holds a reference to the
    // port, and the port list needs the port.
    machineRegistry_ = OpenRegistryReader(HKEY_LOCAL_MACHINE);
    port_ = std::make_unique<TSerialPort32>(SystemCommApi(), *machineRegistry_);
    import_ = std::make_unique<ImportSession>(*port_, *this, SystemTargetWindowApi());
    FillPortList();

    TRegistryIniFile store(LoadText(kTextSettingsKey));
    // The stored display text is set even when that port is no longer in the list; Transfer maps
    // it to a device at each run.
    Control<TPickList>("edtComPort").SetCaption(store.ReadString(kFormName, "ComPort", ""));
    // With no stored settings, the defaults are Refresh on, Cut on, length 10 and Ignore on.
    Control<TCheckBox>("deRefresh").SetChecked(store.ReadBool(kFormName, "Refresh", true));
    Control<TCheckBox>("deCut").SetChecked(store.ReadBool(kFormName, "Cut", true));
    Control<TSpinEdit>("deCodeLen").SetValue(store.ReadInteger(kFormName, "CodeLen", 10));
    Control<TCheckBox>("deIgnore").SetChecked(store.ReadBool(kFormName, "Ignore", true));
    // Run once by hand so the length controls' enabled state follows the restored Cut box.
    deCutChange(this);
}

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::FormDestroy(TObject*) {
    // Saved while the controls still exist. The session is freed before the port it holds a
    // reference to.
    SaveSettings();
    import_.reset();
    port_.reset();
}

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::SaveSettings() {
    TRegistryIniFile store(LoadText(kTextSettingsKey));
    // The picker's display text is stored, not the device name behind it.
    store.WriteString(kFormName, "ComPort", PortDisplayName());
    store.WriteBool(kFormName, "Refresh", RefreshOption());
    store.WriteBool(kFormName, "Cut", CutOption());
    store.WriteInteger(kFormName, "CodeLen", CodeLength());
    store.WriteBool(kFormName, "Ignore", IgnoreOption());
}

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::FillPortList() {
    std::vector<std::string> names;
    TComPortInfoList& ports = port_->PortList();
    // The picker shows each port's display text; Transfer turns the chosen text back into a device
    // name.
    for (int i = 0; i < ports.Count(); ++i) names.push_back(ports[i].Text);
    Control<TPickList>("edtComPort").SetItems(names);
}

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::RefreshPorts() {
    // Device events can arrive before FormCreate has built the port, or after FormDestroy has
    // freed it.
    if (!port_) return;
    // During an import the refresh is only remembered, because the list must not change under the
    // open port. ImportRunningChanged(false) calls back here, which clears the flag once the
    // refresh is done.
    portsChanged_ = import_ && import_->Running();
    if (portsChanged_) return;
    port_->RefreshPortList();
    FillPortList();
}

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::HandleCreated() {
    TFormA::HandleCreated();
    // The timer fires once: WndProc kills it at its first tick.
    SetTimer(Handle(), kAfterFirstPaintTimer, USER_TIMER_MINIMUM, nullptr);
}

// Windows ends the process soon after WM_ENDSESSION returns: the settings
// are saved there, as the window is never destroyed.
LRESULT TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_QUERYENDSESSION:
        // Refusing keeps the session alive while an import runs; HoldSessionEnd supplies the
        // reason Windows shows the user.
        return import_ && import_->Running() ? FALSE : TRUE;
    case WM_ENDSESSION:
        // A zero wParam means the session end was cancelled, so nothing is saved.
        if (wParam) SaveSettings();
        return 0;
    case WM_DEVICECHANGE:
        if (MayChangePorts(wParam)) RefreshPorts();
        // Every device-change event is answered with TRUE, whether or not the port list was
        // refreshed.
        return TRUE;
    case WM_TIMER:
        // Other timers go on to the frame.
        if (wParam != kAfterFirstPaintTimer) break;
        KillTimer(Handle(), kAfterFirstPaintTimer);
        CreateMenuAndTrayIcon();
        return 0;
    }
    return TFormA::WndProc(message, wParam, lParam);
}

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::BtnCloseClick(TObject*) {
    // A nested Run returns false and leaves the deferred close to the outer click.
    if (!import_ || !import_->Run()) return;
    // Example: the tray's Zamknij is chosen mid-import, OnClose cancels that close and sets the
    // flag, Run finishes with its outcome shown, and the window closes here.
    if (closeAfterImport_) {
        closeAfterImport_ = false;
        Close();
    }
}

// Only hides the window; the program stays reachable from the tray.
void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::BtnCancelClick(TObject*) { Hide(); }

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::pmOpenClick(TObject*) { Show(); }

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::TrayIcon1DblClick(TObject*) { Show(); }

// Closing the main window ends the message loop; the window and its port
// are freed after the loop.
void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::pmCloseClick(TObject*) { Close(); }

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::deCutChange(TObject*) {
    // Only the length spin edit and its label follow the Cut box; the import still reads the
    // length for the Ignore check.
    bool enabled = Control<TCheckBox>("deCut").Checked();
    Control<TSpinEdit>("deCodeLen").SetEnabled(enabled);
    Control<TLabel>("Label2").SetEnabled(enabled);
}

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::ImageClassClick(TObject*) {
    // Resolved from shell32 once and kept for later clicks.
    static const auto about = SystemFunction<decltype(ShellAboutA)>(L"shell32.dll", "ShellAboutA");
    about(Handle(), TApplication::Instance().Title().c_str(), kMakerNotice, ProgramIcon(GetSystemMetrics(SM_CXICON)));
}

std::string TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::PortDisplayName() {
    return Control<TPickList>("edtComPort").Caption();
}
// Each reader queries its control at call time, so changes made during an import's message pumping
// apply to the next code.
bool TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::RefreshOption() { return Control<TCheckBox>("deRefresh").Checked(); }
bool TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::CutOption() { return Control<TCheckBox>("deCut").Checked(); }
bool TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::IgnoreOption() { return Control<TCheckBox>("deIgnore").Checked(); }
int TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::CodeLength() { return Control<TSpinEdit>("deCodeLen").Value(); }

// The box belongs to this window, shown for it when the import was started
// from the tray, and comes to the front, above Veltra II.
void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::ShowInformation(const std::string& text) {
    // Shown and brought forward first, so the modal box has a visible owner even when the import
    // started from the tray.
    Show();
    SetForegroundWindow(Handle());
    TApplication::Instance().MessageBox(text, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::SetCaption(const std::string& text) { TForm::SetCaption(text); }

// Pumping here lets clicks, close requests and device events reach this window between codes.
void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::ProcessMessages() { TApplication::Instance().ProcessMessages(); }

void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::ImportRunningChanged(bool running) {
    // Disabling the button does not cover the tray menu's import; that path relies on Run's guard.
    Control<TFlatButton>("BtnClose").SetEnabled(!running);
    HoldSessionEnd(Handle(), running);
    // A port-list change deferred during the import is applied now that it has ended.
    if (!running && portsChanged_) RefreshPorts();
}

std::unique_ptr<JournalFile> TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::OpenJournal() {
    return CreateImportJournalFile();
}

// The crash facility's warning line, kept with its log.
void TFormMain4D643DD6BD8E447C9291EEDF0A10BE65::ReportJournalFailure(const std::string& message) {
    // With no active crash facility the message is dropped; the user still hears of the failure
    // from the import.
    if (TCrashlog* facility = TCrashlog::Active()) facility->Failures.Warning(eeLogError, message);
}

}  // namespace brenvik
