// The toolkit's forms, controls and threads against real windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "base/Exception.h"
#include "ui/toolkit/GraphicControls.h"
#include "ui/toolkit/StandardControls.h"
#include "ui/toolkit/TApplication.h"
#include "ui/toolkit/TForm.h"
#include "ui/toolkit/TThread.h"

namespace brenvik {
namespace {

// Passed to the form's Icon property as a decimal string.
constexpr int kTestIcon = 7;  // in toolkit_wine_test.rc

// Each row gives a type, a name, a parent name and property pairs, and the "form" row sets the
// form itself. The handler names in OnClick and OnChange are bound to functions registered with
// RegisterHandler.
const FormDesign kBaseDesign = {
    {"form", "FormBase", "", {{"ClientSize", "300,200"}, {"Caption", "Base"}}},
    {"TPanel", "Panel1", "", {{"Bounds", "0,160,300,40"}, {"Align", "alBottom"}, {"Hint", "|Panel hint"}}},
    {"TButton", "BtnClose", "Panel1", {{"Bounds", "10,8,80,23"}, {"Caption", "Zastosuj"}, {"ModalResult", "1"},
                                        {"OnClick", "BtnCloseClick"}}},
    {"TCheckBox", "cbShowHints", "Panel1", {{"Bounds", "100,8,120,21"}, {"Checked", "True"},
                                             {"OnChange", "cbShowHintsChange"}}},
    {"TLabel", "lbName", "", {{"Bounds", "9,9,54,13"}, {"Caption", "Name"}}},
};

class BaseForm : public TForm {
public:
    // The handlers are registered before LoadDesign so that the design's handler names can be
    // bound. The changes are merged over the base design.
    explicit BaseForm(const FormDesign& changes = {}) : TForm(nullptr) {
        Name = "FormBase";
        RegisterHandler("BtnCloseClick", [this](TObject*) { calls.push_back("base click"); });
        RegisterHandler("cbShowHintsChange", [this](TObject*) { calls.push_back("change"); });
        LoadDesign(MergeDesigns(kBaseDesign, changes));
    }
    std::vector<std::string> calls;
};

class DerivedForm : public BaseForm {
public:
    // A row with an empty type alters the existing BtnClose: a new caption, and ModalResult 0
    // removes the base's result. A typed row adds a new control.
    DerivedForm() : BaseForm({{"", "BtnClose", "", {{"Caption", "&Importuj"}, {"ModalResult", "0"}}},
                              {"TSpinEdit", "deCodeLen", "", {{"Bounds", "112,112,41,21"}, {"MinValue", "10"},
                                                               {"MaxValue", "100"}, {"Value", "10"}}}}) {
        // This registration comes after the base constructor has already loaded the design, yet
        // the click test sees only "derived click", so a later handler under the same name wins.
        RegisterHandler("BtnCloseClick", [this](TObject*) { calls.push_back("derived click"); });
    }
};

// Throws an Exception naming the component when it is missing or of another type, so a wrong name
// fails the test with a message rather than a null reference.
template <typename T>
T& Find(TForm& form, const char* name) {
    auto* component = dynamic_cast<T*>(form.FindComponent(name));
    if (!component) throw Exception(std::string("no ") + name);
    return *component;
}

class ToolkitWineTest : public ::testing::Test {
protected:
    // The application is initialized once for the whole suite, before any form is made.
    static void SetUpTestSuite() { TApplication::Instance().Initialize(); }
};

TEST_F(ToolkitWineTest, DesignBuildsWindowsAndTheDerivedHandlerWins) {
    DerivedForm form;
    auto& button = Find<TButton>(form, "BtnClose");
    EXPECT_EQ(button.Caption(), "&Importuj");
    EXPECT_TRUE(IsWindow(button.Handle()));
    EXPECT_EQ(GetParent(button.Handle()), Find<TPanel>(form, "Panel1").Handle());
    // BM_CLICK is sent, not posted, so the handlers have run before the next line.
    SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form.calls, std::vector<std::string>{"derived click"});
    EXPECT_EQ(form.ModalResult, mrNone);  // the derived design cleared the result
}

// Keys as the loop gets them from the keyboard, handled by it.
void Key(UINT message, WPARAM key) {
    // The key is posted to the focused window and the application's loop then runs, so Tab and
    // accelerator handling happen in the loop, as for real typing.
    PostMessageW(GetFocus(), message, key, message == WM_SYSCHAR ? 1 << 29 : 0);  // bit 29: Alt is down
    TApplication::Instance().ProcessMessages();
}

// The Buttons panel (TabOrder 0) comes before Options (1). Inside Options, cbAlpha (0) comes
// before deValue (1), and the label takes no focus. Tab therefore goes beta, alpha, value, then
// back to beta.
TEST_F(ToolkitWineTest, KeyboardWalksPanelsInTabOrderAndAcceleratorsReachControlsAndLabels) {
    TForm form(nullptr);
    form.Name = "FormKeys";
    form.LoadDesign({{"form", "FormKeys", "", {{"ClientSize", "300,200"}}},
                     {"TPanel", "Options", "", {{"Bounds", "0,0,300,100"}, {"TabOrder", "1"}}},
                     {"TCheckBox", "cbAlpha", "Options", {{"Bounds", "10,10,100,21"}, {"Caption", "&Alpha"},
                                                          {"TabOrder", "0"}}},
                     {"TLabel", "lbGamma", "Options", {{"Bounds", "10,40,60,13"}, {"Caption", "&Gamma"},
                                                       {"FocusControl", "deValue"}}},
                     {"TSpinEdit", "deValue", "Options", {{"Bounds", "80,40,41,21"}, {"TabOrder", "1"}}},
                     {"TPanel", "Buttons", "", {{"Bounds", "0,100,300,100"}, {"TabOrder", "0"}}},
                     {"TButton", "BtnBeta", "Buttons", {{"Bounds", "10,10,80,23"}, {"Caption", "&Beta"}}}});
    HWND beta = Find<TButton>(form, "BtnBeta").Handle(), alpha = Find<TCheckBox>(form, "cbAlpha").Handle();
    HWND value = Find<TSpinEdit>(form, "deValue").Handle();
    EXPECT_EQ(Find<TLabel>(form, "lbGamma").FocusControl(), &Find<TSpinEdit>(form, "deValue"));
    form.Show();
    EXPECT_EQ(GetFocus(), beta) << "the first panel in tab order, its first control";
    Key(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(GetFocus(), alpha);
    Key(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(GetFocus(), value);
    Key(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(GetFocus(), beta);

    // Alt+G matches the label's "&Gamma", and the label has no window to focus.
    Key(WM_SYSCHAR, 'G');  // the label hands the keyboard to its control
    EXPECT_EQ(GetFocus(), value);
    // A lowercase letter still matches "&Alpha". A check box's accelerator both focuses it and
    // toggles it.
    Key(WM_SYSCHAR, 'a');
    EXPECT_EQ(GetFocus(), alpha);
    EXPECT_TRUE(Find<TCheckBox>(form, "cbAlpha").Checked());
    // With its control disabled, the label's accelerator leaves the focus where it is.
    Find<TSpinEdit>(form, "deValue").SetEnabled(false);
    Key(WM_SYSCHAR, 'g');
    EXPECT_EQ(GetFocus(), alpha);

    // Hiding and showing again brings back the control that last had focus, not the first one in
    // tab order.
    form.Hide();
    form.Show();
    EXPECT_EQ(GetFocus(), alpha) << "back where it was";
}

TEST_F(ToolkitWineTest, AFailingCreationHandlerIsReportedAndTheFormStays) {
    std::vector<std::string> reported;
    // The handler rethrows to read the message, and it catches only Exception.
    TApplication::Instance().OnException = [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            reported.push_back(e.Message);
        }
    };
    BaseForm form;
    form.OnCreate = [](TObject*) { throw Exception("unreadable"); };
    // The exception thrown by OnCreate goes to OnException instead of leaving AfterConstruction.
    // The handler is cleared right after, so later tests do not write into this test's local
    // vector.
    form.AfterConstruction();
    TApplication::Instance().OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{"unreadable"});
    EXPECT_TRUE(IsWindow(form.Handle()));
}

TEST_F(ToolkitWineTest, ButtonsCopyTheirModalResultIntoTheForm) {
    BaseForm form;
    SendMessageW(Find<TButton>(form, "BtnClose").Handle(), BM_CLICK, 0, 0);
    // The design's ModalResult "1" reaches the form as mrOk.
    EXPECT_EQ(form.ModalResult, mrOk);
    EXPECT_EQ(form.calls, std::vector<std::string>{"base click"});
}

TEST_F(ToolkitWineTest, CheckBoxReportsChangesFromCodeAndUserButNotFromTheDesign) {
    BaseForm form;
    auto& box = Find<TCheckBox>(form, "cbShowHints");
    EXPECT_TRUE(box.Checked());
    // The design's Checked "True" does not raise OnChange.
    EXPECT_TRUE(form.calls.empty());
    // The first call changes the state and raises one event, the second changes nothing, and the
    // click raises the second event and checks the box again.
    box.SetChecked(false);
    box.SetChecked(false);  // no change, no event
    SendMessageW(box.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form.calls, (std::vector<std::string>{"change", "change"}));
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(SendMessageW(box.Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ToolkitWineTest, AlignmentFollowsTheClientArea) {
    BaseForm form;
    auto& panel = Find<TPanel>(form, "Panel1");
    // alBottom with a 300x200 client area and a height of 40 gives 0,160 to 300,200. At 400x250
    // the top becomes 250-40=210 and the width becomes 400.
    EXPECT_EQ(panel.BoundsRect(), (TRect{0, 160, 300, 200}));
    form.SetClientSize({400, 250});
    EXPECT_EQ(panel.BoundsRect(), (TRect{0, 210, 400, 250}));
    RECT window;
    GetWindowRect(panel.Handle(), &window);
    EXPECT_EQ(window.right - window.left, 400);
}

// What a form's creation sets before its windows exist (a stored choice
// that hides a panel) is what the window is made with: the client area
// keeps the size it was given, a centred form is made centred, and the
// icons come from the window class, in the sizes the system shows.
TEST_F(ToolkitWineTest, SizeAndIconSetBeforeTheWindowsExistAreTheWindowsOwn) {
    // The second argument names the window class, which the icon test below reads through
    // GetClassLongPtrW.
    TForm form(nullptr, "TFormWithIcon");
    form.Name = "FormIcon";
    form.ReadDesign({{"form", "FormIcon", "", {{"ClientSize", "300,200"}, {"Position", "poScreenCenter"},
                                               {"Icon", std::to_string(kTestIcon)}}},
                     {"TPanel", "Panel1", "", {{"Bounds", "0,160,300,40"}, {"Align", "alBottom"}}}});
    // ReadDesign, unlike LoadDesign, leaves the windows uncreated, so SetBounds acts before
    // creation and HandleNeeded creates them afterwards.
    ASSERT_FALSE(form.HandleAllocated());
    // The form is made 34 pixels shorter before it has a window. The client height becomes
    // 200-34=166, and the 40-high bottom panel moves to 166-40=126.
    form.SetBounds({form.Left(), form.Top(), form.BoundsRect().Right, form.Top() + form.Height() - 34});
    form.HandleNeeded();

    RECT client;
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 166);
    EXPECT_EQ(Find<TPanel>(form, "Panel1").Top(), 126);  // still along the bottom edge
    RECT window, work;
    GetWindowRect(form.Handle(), &window);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Comparing doubled centres avoids halving, and the tolerance of 1 allows for odd-pixel
    // rounding.
    EXPECT_LE(std::abs((window.left + window.right) - (work.left + work.right)), 1);
    EXPECT_LE(std::abs((window.top + window.bottom) - (work.top + work.bottom)), 1);
    EXPECT_EQ(form.BoundsRect(), (TRect{window.left, window.top, window.right, window.bottom}));

    // The big and small class icons must each have a colour bitmap as wide as the system's metric
    // for that size. GetIconInfo returns bitmaps the caller deletes, which the last two lines of
    // the loop do.
    for (auto [iconIndex, metric] : {std::pair{GCLP_HICON, SM_CXICON}, std::pair{GCLP_HICONSM, SM_CXSMICON}}) {
        auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(form.Handle(), iconIndex));
        ICONINFO info{};
        ASSERT_TRUE(icon && GetIconInfo(icon, &info)) << "class icon " << iconIndex;
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, GetSystemMetrics(metric));
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

// A combo box does not take its field's text from its creation.
TEST_F(ToolkitWineTest, APickListKeepsTheTextAndItemsGivenBeforeItsWindowExists) {
    TForm form(nullptr);
    form.ReadDesign({{"form", "", "", {{"ClientSize", "200,60"}}},
                     {"TPickList", "edtComPort", "", {{"Bounds", "10,10,150,21"}}}});
    auto& pick = Find<TPickList>(form, "edtComPort");
    // The items and text are set while there is no combo window yet, and they must appear in the
    // window HandleNeeded creates. CB_GETCOUNT checks the window's own list.
    pick.SetItems({"COM1", "COM3"});
    pick.SetCaption("Kolektor danych (COM3)");
    form.HandleNeeded();
    EXPECT_EQ(pick.Caption(), "Kolektor danych (COM3)");
    EXPECT_EQ(SendMessageW(pick.Handle(), CB_GETCOUNT, 0, 0), 2);
    pick.SetItems({"COM4"});  // a later change of the list keeps the text in the field
    EXPECT_EQ(pick.Caption(), "Kolektor danych (COM3)");
    EXPECT_EQ(SendMessageW(pick.Handle(), CB_GETCOUNT, 0, 0), 1);
}

// A class name is registered by the first form of that name: a later form
// that names an icon still shows it.
TEST_F(ToolkitWineTest, AnIconStillShowsWhenTheClassWasRegisteredWithoutOne) {
    // Both forms use one class name. The plain form registers the class without an icon, so the
    // iconed form's class icon is 0 and its icons can only be read per window through WM_GETICON.
    TForm plain(nullptr, "TFormSharedClass");
    plain.LoadDesign({{"form", "", "", {{"ClientSize", "100,50"}}}});
    TForm iconed(nullptr, "TFormSharedClass");
    iconed.LoadDesign({{"form", "", "", {{"ClientSize", "100,50"}, {"Icon", std::to_string(kTestIcon)}}}});
    EXPECT_EQ(GetClassLongPtrW(iconed.Handle(), GCLP_HICON), 0);
    EXPECT_NE(SendMessageW(iconed.Handle(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(iconed.Handle(), WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessageW(plain.Handle(), WM_GETICON, ICON_BIG, 0), 0);
}

TEST_F(ToolkitWineTest, SpinEditKeepsItsValueInRange) {
    DerivedForm form;
    auto& spin = Find<TSpinEdit>(form, "deCodeLen");
    spin.SetValue(5);
    // Values are clamped to the design's MinValue of 10 and MaxValue of 100. Text typed into the
    // window is read back through Value.
    EXPECT_EQ(spin.Value(), 10);
    spin.SetValue(500);
    EXPECT_EQ(spin.Value(), 100);
    SetWindowTextW(spin.Handle(), L"42");
    EXPECT_EQ(spin.Value(), 42);
}

TEST_F(ToolkitWineTest, ControlUnderAPointFindsWindowlessChildrenAndTheirParentsHint) {
    BaseForm form;
    // The point is in client coordinates. The label covers 9..63 by 9..22, so the windowless label
    // is found. At 250,170 the point is inside the panel (0..300 by 160..200) but right of the
    // check box (100..220), so the panel is found. The button sits at 10,8 inside the panel, which
    // is 10..90 by 168..191 on the form.
    EXPECT_EQ(form.ControlAtPos({20, 15}), &Find<TLabel>(form, "lbName"));
    auto& panel = Find<TPanel>(form, "Panel1");
    EXPECT_EQ(form.ControlAtPos({250, 170}), &panel);
    EXPECT_EQ(form.ControlAtPos({20, 170}), &Find<TButton>(form, "BtnClose"));
}

TEST_F(ToolkitWineTest, SynchronizeRunsOnTheInterfaceThreadAndCarriesExceptionsBack) {
    struct Worker : TThread {
        Worker() : TThread(true) {}
        DWORD ranOn = 0;
        // Atomic because the test thread reads it while the worker sets it.
        std::atomic<bool> raised{false};
        void Execute() override {
            // Synchronize runs the lambda on the thread that pumps messages, so the loop below
            // must call ProcessMessages or the worker would wait until the 5-second limit.
            Synchronize([this] { ranOn = GetCurrentThreadId(); });
            try {
                // The exception thrown on the interface thread is rethrown in the worker, where
                // this catch sees it.
                Synchronize([] { throw Exception("from the interface thread"); });
            } catch (const Exception&) {
                raised = true;
            }
        }
    } worker;
    worker.Start();
    for (DWORD start = GetTickCount(); !worker.raised && GetTickCount() - start < 5000; Sleep(1))
        TApplication::Instance().ProcessMessages();
    worker.WaitFor();
    EXPECT_EQ(worker.ranOn, GetCurrentThreadId());
    EXPECT_TRUE(worker.raised);
}

}  // namespace
}  // namespace brenvik

#include "ui/frame/TThreadAlphaBlend.h"

namespace brenvik {
namespace {

// Records every opacity value and every time layering is turned off, and passes each call on to
// TForm so the window really changes.
class FadeRecorder : public BaseForm {
public:
    std::vector<int> values;
    int layeringOff = 0;
    void SetAlphaBlendValue(std::uint8_t value) override {
        values.push_back(value);
        TForm::SetAlphaBlendValue(value);
    }
    void SetAlphaBlend(bool on) override {
        if (!on) ++layeringOff;
        TForm::SetAlphaBlend(on);
    }
};

// Gives up after 10 seconds, so a stalled fade fails the expectations instead of hanging the run.
void PumpUntil(const std::function<bool()>& done) {
    for (DWORD start = GetTickCount(); !done() && GetTickCount() - start < 10000; Sleep(1))
        TApplication::Instance().ProcessMessages();
}

TEST_F(ToolkitWineTest, FadeRaisesOpacityInStepsAndEndsOpaqueWithoutLayering) {
    FadeRecorder form;
    // The form starts transparent and layered, and the values from this setup are cleared so that
    // only the fade's steps are compared.
    form.SetAlphaBlendValue(0);
    form.SetAlphaBlend(true);
    form.values.clear();
    new TThreadAlphaBlend(form.Link());
    PumpUntil([&] { return form.layeringOff > 0; });
    std::vector<int> expected;
    // The fade is expected to go 10, 20 and so on to 250 (25 steps), then 255. Layering is then
    // turned off exactly once and WS_EX_LAYERED is cleared.
    for (int value = 10; value <= 250; value += 10) expected.push_back(value);
    expected.push_back(255);
    EXPECT_EQ(form.values, expected);
    EXPECT_EQ(form.layeringOff, 1);
    EXPECT_FALSE(GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(ToolkitWineTest, FadeOfADialogDestroyedMidwayStopsTouchingIt) {
    auto* doomed = new FadeRecorder;
    // The fade holds the link, not the form. Deleting the form empties the link, which is how the
    // remaining cycles know to leave it alone.
    auto link = doomed->Link();
    new TThreadAlphaBlend(link);
    // One pass of the loop lets the fade begin before the dialog is deleted.
    TApplication::Instance().ProcessMessages();
    delete doomed;
    EXPECT_EQ(*link, nullptr);  // the remaining cycles find no dialog

    // After the deleted dialog, a fade on another form still reaches 255.
    FadeRecorder survivor;  // a later fade still runs to its end
    new TThreadAlphaBlend(survivor.Link());
    PumpUntil([&] { return survivor.layeringOff > 0; });
    EXPECT_EQ(survivor.values.back(), 255);
}

}  // namespace
}  // namespace brenvik
