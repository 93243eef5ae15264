/*
 * Builds the dialog frame from a fixed design merged with a derived dialog's changes, and wires
 * the design's named events to this class's handlers. The show-hints choice is kept in a registry
 * store under a key made of class name and form name. On show the form takes over the
 * application's OnHint to fill the hint panel, and on hide it restores the former handler. Closing
 * with OK saves the choice; closing with Cancel reads the stored one back. Controls are reached by
 * name through Part, which throws when one is missing.
 */
#include "ui/frame/TFormA.h"

#include "base/Exception.h"
#include "ui/frame/TMarkupLabelControl.h"
#include "ui/frame/TThreadAlphaBlend.h"
#include "ui/style/StyleControls.h"
#include "ui/toolkit/Hints.h"
#include "ui/toolkit/Scaling.h"
#include "ui/toolkit/StandardControls.h"
#include "ui/toolkit/TApplication.h"
#include "ui/toolkit/TRegistryIniFile.h"

namespace brenvik {
namespace {

const char kSettingsPath[] = "SOFTWARE";
const char kSettingsSection[] = "SaveForms";
constexpr int kHintPanelSlack = 4;  // the panel's height minus this is what the dialog grows by

using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

}  // namespace

const FormDesign& TFormA::Design() {
    // Each entry is kind, name, parent name and design properties. The first entry is the form
    // itself, whose Name the constructor overwrites in its copy.
    static const FormDesign design = {
        {"form", "FormA", "", {{"ClientSize", "522,359"}, {"BorderStyle", "bsDialog"}, {"Position", "poOwnerFormCenter"},
                               {"FontName", "MS Sans Serif"}, {"FontHeight", "-11"}, {"Caption", "FormA"},
                               {"AlphaBlend", "True"}, {"AlphaBlendValue", "0"}, {"OnShow", "FormShow"},
                               {"OnHide", "FormHide"}, {"OnClose", "FormClose"}}},
        {"TPanel", "PTitle", "", {{"Bounds", "0,0,522,62"}, {"Align", "alTop"}, {"Color", "clWindow"},
                                  {"TabOrder", "0"}}},
        {"TLabel", "lbEditName", "PTitle", {{"Bounds", "9,9,54,13"}, {"Caption", "lbEditName"}}},
        {"TLabel", "lbEditDescription", "PTitle", {{"Bounds", "27,27,430,26"}, {"Anchors", "akLeft,akTop,akRight"},
                                                   {"AutoSize", "False"}, {"WordWrap", "True"},
                                                   {"Caption", "lbEditDescription"}}},
        {"TShape", "ShapeImage", "PTitle", {{"Bounds", "468,9,46,46"}, {"Anchors", "akTop,akRight"},
                                            {"BrushColor", "clBtnFace"}, {"PenColor", "clBtnShadow"},
                                            {"PenWidth", "3"}}},
        {"TImage", "ImageClass", "PTitle",
         {{"Bounds", "475,16,32,32"}, {"Anchors", "akTop,akRight"}, {"AutoSize", "True"}, {"Cursor", "crHandPoint"},
          {"OnClick", "ImageClassClick"},
          {"Hint", "|Umo\xbfliwia wybranie element\xf3w na formularzu i kolejno\x9c\xe6 przechodzenia pomi\xea"
                   "dzy nimi klawiszem <b>Tab</b>."}}},
        {"TBevel", "Bevel", "", {{"Bounds", "0,62,522,2"}, {"Align", "alTop"}, {"Shape", "bsTopLine"}}},
        {"TPanel", "pnHint", "", {{"Bounds", "0,275,522,38"}, {"Align", "alBottom"}, {"TabOrder", "1"}}},
        {"TShape", "spHint", "pnHint", {{"Bounds", "10,0,508,32"}, {"Anchors", "akLeft,akTop,akRight"},
                                        {"BrushColor", "clInfoBk"}, {"PenColor", "clBtnShadow"}}},
        {"TMarkupLabel", "lbHint", "pnHint",
         {{"Bounds", "16,3,497,26"}, {"Anchors", "akLeft,akTop,akRight,akBottom"}, {"Transparent", "True"},
          {"AutoSizing", "False"}, {"Ellipsis", "False"}, {"URLColor", "clBlue"}}},
        {"TBevel", "bvBottom", "", {{"Bounds", "0,313,522,3"}, {"Align", "alBottom"}, {"Shape", "bsTopLine"}}},
        {"TPanel", "Panel1", "", {{"Bounds", "0,316,522,43"}, {"Align", "alBottom"}, {"TabOrder", "2"}}},
        {"TFlatButton", "BtnHelp", "Panel1",
         {{"Bounds", "10,10,80,23"}, {"FontName", "Arial Unicode MS"}, {"FontHeight", "-11"}, {"Caption", "Pomoc"}, {"OnClick", "BtnHelpClick"}, {"TabOrder", "1"},
          {"Hint", "|Przycisk <b>Pomoc</b> udost\xeapnia tematy pomocy i porady u\xb3"
                   "atwiaj\xb9"
                   "ce u\xbfytkownikom wykonywanie zada\xf1."}}},
        {"TCheckBox", "cbShowHints", "Panel1",
         {{"Bounds", "97,11,120,21"}, {"Caption", "Poka\xbf podpowiedzi"}, {"Checked", "True"},
          {"OnChange", "cbShowHintsChange"}, {"TabOrder", "0"}, {"Hint", "|Pokazuje lub chowa podpowiedzi"}}},
        {"TFlatButton", "BtnClose", "Panel1",
         {{"Bounds", "341,10,80,23"}, {"FontName", "Arial Unicode MS"}, {"FontHeight", "-11"}, {"Anchors", "akTop,akRight"}, {"Caption", "Zastosuj"}, {"ModalResult", "1"},
          {"TabOrder", "2"},
          {"Hint", "|Przycisk <b>Zastosuj</b> powoduje zamkni\xea"
                   "cie tego okna dialogowego i zachowanie wprowadzonych zmian."}}},
        {"TFlatButton", "BtnCancel", "Panel1",
         {{"Bounds", "429,10,80,23"}, {"FontName", "Arial Unicode MS"}, {"FontHeight", "-11"}, {"Anchors", "akTop,akRight"}, {"Caption", "Anuluj"}, {"ModalResult", "2"},
          {"TabOrder", "3"},
          {"Hint", "|Przycisk <b>Anuluj</b> powoduje zamkni\xea"
                   "cie tego okna dialogowego bez zapisywania dokonanych zmian."}}},
    };
    return design;
}

TFormA::TFormA(TComponent* owner, const FormDesign& changes, std::string className)
    : TForm(owner, std::move(className)) {
    RegisterStyleControls();
    // The design refers to these handlers by name, so they are registered before it is read.
    // ImageClassClick is an empty handler so that the image's OnClick resolves.
    RegisterHandler("FormShow", [this](TObject* sender) { FormShow(sender); });
    RegisterHandler("FormHide", [this](TObject* sender) { FormHide(sender); });
    RegisterHandler("FormClose", [this](TObject* sender) { FormClose(sender); });
    RegisterHandler("cbShowHintsChange", [this](TObject* sender) { cbShowHintsChange(sender); });
    RegisterHandler("BtnHelpClick", [this](TObject* sender) { BtnHelpClick(sender); });
    RegisterHandler("ImageClassClick", [](TObject*) {});
    FormDesign design = Design();
    // The derived design names its own form: its entry changes the frame's.
    Name = changes.empty() ? "FormA" : changes.front().Name;
    design.front().Name = Name;
    ReadDesign(MergeDesigns(design, changes));
    // The title band's caption, never drawn, carries the description for
    // screen readers and tools: the label that shows it has no window.
    Part("PTitle").SetCaption(Part("lbEditDescription").Caption());
    // A stored choice that cannot be read is reported; the dialog stays.
    // The windows do not exist yet: they are made where it puts them.
    try {
        LoadSettings();
    } catch (...) {
        TApplication::Instance().HandleException(std::current_exception());
    }
}

TControl& TFormA::Part(const char* name) {
    auto* control = dynamic_cast<TControl*>(FindComponent(name));
    // This is also thrown when the component exists but is not a control.
    if (!control) throw Exception(std::string("Component ") + name + " not found");
    return *control;
}

void TFormA::SetHintText(const std::string& text) {
    // The reference cast throws std::bad_cast if lbHint is not a markup label control.
    dynamic_cast<TMarkupLabelControl&>(Part("lbHint")).SetMarkupText(text);
    // Likewise the hint panel's caption carries the hint's plain text.
    Part("pnHint").SetCaption(StripMarkup(text));
}

std::string TFormA::GetControlDescriptions() {
    // Each entry is a control name, an equals sign and a description, ended by a carriage return.
    return "Panel1=Przyciski (Grupa)\r"
           "BtnHelp=Pomoc (Przycisk)\r"
           "BtnClose=Zamknij (Przycisk)\r"
           "BtnCancel=Anuluj (Przycisk)\r"
           "pnHint=Podpowiedzi (Panel)\r"
           "cbShowHints=Poka\xbf podpowiedzi (Wyb\xf3r)\r"
           "PTitle=Panel tytu\xb3owy (Panel)\r";
}

void TFormA::LoadSettings() {
    TRegistryIniFile store(kSettingsPath);
    // The value is stored under ClassName.Name, e.g. TFormA.FormA for the bare frame. With nothing
    // stored the box is cleared, whatever the design's Checked says.
    bool shown = store.ReadBool(kSettingsSection, ClassName() + "." + Name, false);
    dynamic_cast<TCheckBox&>(Part("cbShowHints")).SetChecked(shown);
}

void TFormA::SaveSettings() {
    TRegistryIniFile store(kSettingsPath);
    store.WriteBool(kSettingsSection, ClassName() + "." + Name,
                    dynamic_cast<TCheckBox&>(Part("cbShowHints")).Checked());
}

void TFormA::FormShow(TObject*) {
    SetHintText(DefaultHint);
    TApplication& application = TApplication::Instance();
    // The former handler is kept for FormHide to put back, so show and hide must come in pairs.
    savedHintHandler_ = application.OnHint;
    application.OnHint = [this](TObject* sender) { ShowApplicationHint(sender); };
    // Transparency is set to zero before blending is turned on, so the form starts invisible
    // before TThreadAlphaBlend fades it in.
    SetAlphaBlendValue(0);
    SetAlphaBlend(true);
    new TThreadAlphaBlend(Link());
}

void TFormA::FormHide(TObject*) { TApplication::Instance().OnHint = savedHintHandler_; }

void TFormA::FormClose(TObject*) {
    // Cancel reads the stored choice back, undoing a box toggled during the dialog; any other
    // result touches nothing.
    if (ModalResult == mrOk)
        SaveSettings();
    else if (ModalResult == mrCancel)
        LoadSettings();
}

void TFormA::ShowApplicationHint(TObject*) {
    std::string hint = LongHint(TApplication::Instance().Hint());
    // When there is no long hint under the mouse, DefaultHint is shown again.
    SetHintText(hint.empty() ? DefaultHint : hint);
}

void TFormA::cbShowHintsChange(TObject*) {
    TControl& panel = Part("pnHint");
    TControl& bottom = Part("bvBottom");
    bool shown = dynamic_cast<TCheckBox&>(Part("cbShowHints")).Checked();
    // The panel is put just above the bottom bevel both before and after the resize. The bevel is
    // then put one below the panel's bottom, so the two keep their order at the foot of the form.
    panel.SetTop(bottom.Top() - 1);
    // With the design's panel height of 38 and a slack of 4, the form grows by 34 when the hints
    // are shown and shrinks by 34 when they are hidden.
    int change = panel.Height() - ScaleToScreen(kHintPanelSlack);
    // The right edge is kept; only the bottom moves.
    SetBounds({Left(), Top(), BoundsRect().Right, Top() + Height() + (shown ? change : -change)});
    panel.SetVisible(shown);
    panel.SetTop(bottom.Top() - 1);
    bottom.SetTop(panel.Top() + panel.Height() + 1);
    SetHintText(DefaultHint);
}

void TFormA::BtnHelpClick(TObject*) {
    // With GetHelpTopic's default empty topic, the address is ::html\.htm.
    std::string address = "::html\\" + GetHelpTopic() + ".htm";  // the program sets no help file
    // When hhctrl.ocx or its HtmlHelpA entry is missing, the click does nothing.
    if (HMODULE control = LoadLibraryA("hhctrl.ocx")) {
        // Through the generic function type: the entry point's real type is not FARPROC's.
        if (auto help = reinterpret_cast<HtmlHelpFunction>(
                reinterpret_cast<void (*)()>(GetProcAddress(control, "HtmlHelpA"))))
            help(nullptr, address.c_str(), 0, 0);
    }
}

}  // namespace brenvik
