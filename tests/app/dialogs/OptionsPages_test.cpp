// CPropertySheet, COptionsColoursPage, COptionsTransparencyPage and ColourSwatch.
// The Preferences sheet offscreen: tabbed through with grabs, each page's controls from the words
// it reads, the words written back on OK by the pages that were shown and by no other, the colour
// dialog, and Cancel.
#include "app/dialogs/ColourSwatch.h"
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/OptionsColoursPage.h"
#include "app/dialogs/OptionsInterfacePage.h"
#include "app/dialogs/OptionsOptimisationsPage.h"
#include "app/dialogs/OptionsPromptingPage.h"
#include "app/dialogs/OptionsSavingPage.h"
#include "app/dialogs/OptionsTransparencyPage.h"
#include "app/dialogs/PreferencesSheet.h"
#include "app/dialogs/PropertySheet.h"

#include "ModalRun.h"
#include "app/document/DocumentFixture.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/MaterialLocate.h"
#include "support/qt/Controls.h"
#include "support/qt/OffscreenApplication.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

// Looks up a button by control id and records a failure naming the id when none is found. Callers
// use the result at once, so that message is what shows which id was missing.
QAbstractButton* Button(QWidget* parent, int id)
{
    auto* button = Control<QAbstractButton>(parent, id);
    EXPECT_NE(button, nullptr) << id;
    return button;
}

// Chooses rgb in the colour dialog that the next click opens.
void ChooseInColourDialog(QRgb rgb)
{
    // The handler is queued before the click that opens the colour dialog. It sets the colour and
    // accepts, so the page sees the dialog end with rgb chosen.
    OnNextModal([rgb](QWidget* window) {
        auto* dialog = qobject_cast<QColorDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor::fromRgb(rgb));
        dialog->accept();
    });
}

// The swatch's 16-bit word (checked on every pixel); -1 when it shows nothing.
int SwatchWord(const ColourSwatch* swatch)
{
    // A swatch with no pixmap counts as empty, so this returns before the picture is read.
    if (swatch->pixmap().isNull())
        return -1;
    const QImage& image = swatch->GetPicture();
    EXPECT_EQ(image.format(), QImage::Format_RGB16);
    EXPECT_EQ(image.size(), swatch->contentsRect().size());
    // Format_RGB16 stores each pixel as one uint16_t, so indexing a scan line by x gives pixel x.
    // The first pixel of the first row is the reference word.
    const int word = reinterpret_cast<const uint16_t*>(image.constScanLine(0))[0];
    // Any pixel that differs from the reference makes the result -2. A word comes back only when
    // the swatch is filled with a single colour, so one painted 0x07C0 everywhere returns 0x07C0.
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++)
            if (reinterpret_cast<const uint16_t*>(image.constScanLine(y))[x] != word)
                return -2;
    return word;
}

// The words the pages own, as a test sets and reads them.
struct Words
{
    // The tests compare this directly with the swatch's RGB16 word, so a background of 0x1234
    // shows as 0x1234.
    uint32_t background = 0;
    uint32_t hook = 0;
    uint32_t glue = 0;
    uint32_t state = 0;
    // This is what GetTransparencyOptions returns. It is 1 in start, and the transparency page's
    // replace choice turns it to 0.
    int allow = 0;
    // Filled through GetTransparencyOptions' pointer argument as a 24-bit 0xRRGGBB value; magenta
    // comes back as 0xFF00FF.
    uint32_t transparencyColour = 0;

    // Compares field by field, so EXPECT_EQ on two Words fails when any of the six fields differs.
    bool operator==(const Words&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Words& w)
{
    // std::hex stays set on the stream after this returns, so later integers written to the same
    // stream also print in hex.
    return out << std::hex << "background " << w.background << " hook " << w.hook << " glue "
               << w.glue << " state " << w.state << " allow " << w.allow << " colour "
               << w.transparencyColour;
}

class OptionsPagesTest : public DocumentTest
{
protected:
    // Writes all six fields to their owners: the engine instance, RenderEngine's static flags and
    // the free functions. Each case then starts from the same words, whatever an earlier case
    // left.
    void Set(const Words& w)
    {
        engine->SetBackgroundColour(w.background);
        RenderEngine::SetHookOptionFlags(w.hook);
        SetTesseraStateFlags(w.glue);
        RenderEngine::SetStateFlags(w.state);
        SetTransparencyOptions(w.allow, w.transparencyColour);
    }
    Words Get() const
    {
        Words w;
        w.background = engine->GetBackgroundColour();
        w.hook = RenderEngine::GetHookOptionFlags();
        w.glue = GetTesseraStateFlags();
        w.state = RenderEngine::GetStateFlags();
        w.allow = GetTransparencyOptions(&w.transparencyColour);
        return w;
    }

    // Runs the Preferences sheet: action shows pages and clicks in them, then OK (or Cancel).
    int Run(const std::function<void(CPropertySheet*)>& action, bool ok = true)
    {
        // The handler captures action by reference, so it must run while RunPreferences is still
        // executing. It presses OK or Cancel itself, and that click is what ends the modal sheet.
        OnNextModal([&](QWidget* window) {
            auto* sheet = qobject_cast<CPropertySheet*>(window);
            ASSERT_NE(sheet, nullptr);
            action(sheet);
            Click(sheet, ok ? kOkButton : kCancelButton);
        });
        // Returns the sheet's result code, which the tests compare with QDialog::Accepted or
        // QDialog::Rejected.
        return RunPreferences(doc.get(), nullptr);
    }

    // Members are constructed before any test body runs, so the application exists before the
    // first widget is made.
    OffscreenApplication app;
    // A start with every page's bits in some state, and bits no page owns.
    const Words start{0x1234, 0x1F5,   0x311 | BSF_KEEP_FILE_MODELS, 0x48 | 0x200000 | 0x800000,
                      1,      0x102030};
};

} // namespace

// Every page is shown once here, by making each tab current and grabbing it, so the words checked
// after OK include what the loading and saving pages write back.
TEST_F(OptionsPagesTest, SheetTabsThroughItsPagesWithGrabs)
{
    Set(start);
    const QStringList captions = {"Colours",       "Loading",   "Saving",
                                  "Optimisations", "Interface", "Transparency"};
    Run([&](CPropertySheet* sheet) {
        EXPECT_EQ(sheet->windowTitle(), "Preferences");
        QTabWidget* tabs = sheet->GetTabControl();
        ASSERT_EQ(tabs->count(), 6);
        for (int i = 0; i < tabs->count(); i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tabs->tabText(i), captions[i]);
            tabs->setCurrentIndex(i);
            const QImage grab = sheet->grab().toImage();
            ASSERT_FALSE(grab.isNull());
            // A grab wider than 100 pixels is taken as a sign that the page rendered, not that it
            // is an empty widget.
            EXPECT_GT(grab.width(), 100);
        }
        EXPECT_EQ(Control<QWidget>(sheet, kOptionsColoursTemplate)->objectName(), "447");
        EXPECT_EQ(Control<QLabel>(sheet, kOptionsAllowLabel)->text(), "Allow transparency");
    });
    // Every page shown and nothing changed: the words come back as they were, but for the loading
    // page's bits above 0x80 and the saving page's doubled choices (force over strip, upper over
    // lower).
    Words expected = start;
    // 0x1F5 with every bit above 0x80 cleared gives 0xF5.
    expected.hook = 0xF5;
    // 0x311 becomes 0x201, so bits 0x100 and 0x10 are dropped. BSF_KEEP_FILE_MODELS belongs to no
    // page and survives.
    expected.glue = 0x201 | BSF_KEEP_FILE_MODELS;
    EXPECT_EQ(Get(), expected);
}

TEST_F(OptionsPagesTest, OkAppliesOnlyThePagesThatWereShown)
{
    struct Case
    {
        const char* name;
        std::function<void(CPropertySheet*)> action;
        std::function<void(Words&)> change; // what OK changes from start
    };
    // Each case resets to start, runs its action, presses OK, and expects start altered only by
    // its change function. Pages that were never made active leave their words as they were.
    const Case kCases[] = {
        {"no page visited but the first", [](CPropertySheet*) {}, [](Words&) {}},
        {"loading page clears the hook bits above 0x80",
         [](CPropertySheet* s) {
             // Making the loading page active is what lets it write back on OK. The checks below
             // show how start's hook value 0xF5 is presented.
             s->SetActivePage(1);
             EXPECT_TRUE(Button(s, kOptionsPromptModels)->isChecked()) << "models prompt";
             EXPECT_TRUE(Button(s, kOptionsDefaultMaterials)->isChecked()) << "materials default";
             EXPECT_TRUE(Button(s, kOptionsKeepMaterials)->isChecked()) << "materials keep";
             EXPECT_TRUE(Button(s, kOptionsKeepModels)->isChecked()) << "models keep";
             EXPECT_FALSE(Button(s, kOptionsPromptMaterials)->isChecked()) << "materials prompt";
             Click(s, kOptionsDefaultModels);
             // Together these two clicks take 0x11 off 0xF5, which gives 0xE4.
             Click(s, kOptionsKeepModels);
         },
         [](Words& w) { w.hook = 0xE4; }},
        {"saving page: force and strip show Force ext, OK clears strip",
         [](CPropertySheet* s) {
             // start's glue word sets both force and strip and both upper and lower. The page
             // shows one choice from each pair, as the checks below expect.
             s->SetActivePage(2);
             EXPECT_TRUE(Button(s, kOptionsActorsForceExt)->isChecked());
             EXPECT_TRUE(Button(s, kOptionsCaseUpper)->isChecked()) << "upper wins over lower";
             Click(s, kOptionsCaseLower);
             // After these clicks OK turns 0x311 into 0x121, and BSF_KEEP_FILE_MODELS is kept.
             Click(s, kOptionsModelsNoExt);
         },
         [](Words& w) { w.glue = 0x01 | 0x20 | 0x100 | BSF_KEEP_FILE_MODELS; }},
        {"optimisations page with no redraw bit checks nothing and OK clears the three",
         [](CPropertySheet* s) {
             // start's state has none of the three redraw bits, so no radio is checked. OK then
             // leaves state as it was.
             s->SetActivePage(3);
             for (int id : {kOptionsRedrawNormal, kOptionsRedrawWireframe, kOptionsRedrawBoxes})
                 EXPECT_FALSE(Button(s, id)->isChecked()) << id;
         },
         [](Words&) {}},
        {"optimisations click",
         [](CPropertySheet* s) {
             s->SetActivePage(3);
             // Clicking the boxes choice adds 0x100000 to state and changes nothing else.
             Click(s, kOptionsRedrawBoxes);
         },
         [](Words& w) { w.state |= 0x100000; }},
        {"interface page",
         [](CPropertySheet* s) {
             // The three clicks remove 0x200000 and 0x800000 from state and add 0x400000 and
             // 0x1000000; 0x48 is untouched.
             s->SetActivePage(4);
             EXPECT_TRUE(Button(s, kOptionsTrackball)->isChecked());
             EXPECT_TRUE(Button(s, kOptionsInterfaceFirstCheck)->isChecked());
             EXPECT_FALSE(Button(s, kOptionsInterfaceSecondCheck)->isChecked());
             Click(s, kOptionsRollingBall);
             Click(s, kOptionsInterfaceFirstCheck);
             Click(s, kOptionsInterfaceSecondCheck);
         },
         [](Words& w) { w.state = 0x48 | 0x400000 | 0x1000000; }},
        {"transparency replaced",
         [](CPropertySheet* s) {
             s->SetActivePage(5);
             // Replace sets allow to 0. The colour stays at start's 0x102030 because none was
             // chosen.
             Click(s, kOptionsReplaceTransparency);
         },
         [](Words& w) { w.allow = 0; }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Resetting before each case keeps an earlier case's OK from leaking into the next
        // expectation.
        Set(start);
        EXPECT_EQ(Run(c.action), int(QDialog::Accepted));
        Words expected = start;
        c.change(expected);
        EXPECT_EQ(Get(), expected);
    }
}

TEST_F(OptionsPagesTest, OptimisationsWithoutRedrawBitClearsAllThreeAfterAClick)
{
    Words w = start;
    w.state = 0x48;
    // With state at only 0x48, none of the redraw bits is set.
    Set(w);
    Run([](CPropertySheet* s) {
        s->SetActivePage(3);
        Click(s, kOptionsRedrawWireframe);
    });
    // Clicking wireframe alone adds 0x80000.
    EXPECT_EQ(Get().state, 0x48u | 0x80000u);
    w.state = 0x48 | 0x40000 | 0x100000;
    Set(w);
    // Showing the page is enough for OK to rewrite state. Here 0x40000 | 0x100000 leaves only
    // 0x40000.
    Run([](CPropertySheet* s) { s->SetActivePage(3); });
    EXPECT_EQ(Get().state, 0x48u | 0x40000u) << "the first bit found is kept, the others cleared";
}

TEST_F(OptionsPagesTest, CancelChangesNothing)
{
    Set(start);
    EXPECT_EQ(Run(
                  [](CPropertySheet* s) {
                      // Every page is shown and two choices are changed, so a Cancel that still
                      // wrote anything back would show up in Get().
                      for (int i = 0; i < 6; i++)
                          s->SetActivePage(i);
                      Click(s, kOptionsDefaultModels);
                      s->SetActivePage(5);
                      Click(s, kOptionsReplaceTransparency);
                  },
                  false),
              int(QDialog::Rejected));
    EXPECT_EQ(Get(), start);
}

TEST_F(OptionsPagesTest, BackgroundChosenAsPureGreenIsStoredWithFiveBitGreen)
{
    Set(start);
    Run([](CPropertySheet* s) {
        auto* page = qobject_cast<COptionsColoursPage*>(s->GetPage(0));
        ASSERT_NE(page, nullptr);
        // The swatch starts from start's background and shows it as the same RGB16 word, 0x1234.
        EXPECT_EQ(SwatchWord(page->GetSwatch()), 0x1234);
        ChooseInColourDialog(qRgb(0, 255, 0));
        Click(page, kOptionsBackgroundSelect);
        // Pure green is stored as 0x07C0, which is green 0x3E in the six green bits: five bits
        // full and the lowest bit clear. The full six-bit value would be 0x07E0.
        EXPECT_EQ(SwatchWord(page->GetSwatch()), 0x07C0);
        // A colour dialog cancelled leaves the colour and the swatch alone.
        OnNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        Click(page, kOptionsBackgroundSelect);
        EXPECT_EQ(SwatchWord(page->GetSwatch()), 0x07C0);
        // m_values is the page's own copy. It already holds the chosen colour before OK writes it
        // to the engine.
        EXPECT_EQ(page->m_values.background, 0x07C0u);
    });
    EXPECT_EQ(Get().background, 0x07C0u);
}

TEST_F(OptionsPagesTest, AllowedTransparencyShowsAnEmptyDisabledSwatch)
{
    Set(start);
    Run([](CPropertySheet* s) {
        s->SetActivePage(5);
        auto* page = qobject_cast<COptionsTransparencyPage*>(s->GetPage(5));
        ASSERT_NE(page, nullptr);
        ColourSwatch* swatch = page->GetSwatch();
        // start's allow of 1 means transparency is allowed. The swatch is therefore empty and
        // disabled, and only the allow label is enabled.
        EXPECT_TRUE(Button(s, kOptionsAllowTransparency)->isChecked());
        EXPECT_EQ(SwatchWord(swatch), -1);
        EXPECT_FALSE(swatch->isEnabled());
        EXPECT_FALSE(Button(page, kOptionsTransparencySelect)->isEnabled());
        EXPECT_TRUE(Control<QLabel>(s, kOptionsAllowLabel)->isEnabled());
        EXPECT_FALSE(Control<QLabel>(s, kOptionsReplaceLabel)->isEnabled());

        // Choosing replace enables the swatch and its select button and disables the allow label.
        Click(s, kOptionsReplaceTransparency);
        EXPECT_TRUE(swatch->isEnabled());
        EXPECT_TRUE(Button(page, kOptionsTransparencySelect)->isEnabled());
        EXPECT_FALSE(Control<QLabel>(s, kOptionsAllowLabel)->isEnabled());
        EXPECT_EQ(SwatchWord(swatch), -1) << "still empty until a colour is chosen";
        ChooseInColourDialog(qRgb(255, 0, 255));
        Click(page, kOptionsTransparencySelect);
        // Magenta in RGB16 is 0xF81F: red 0x1F in the top five bits and blue 0x1F in the bottom
        // five.
        EXPECT_EQ(SwatchWord(swatch), 0xF81F);
    });
    const Words w = Get();
    EXPECT_EQ(w.allow, 0);
    // The stored colour is the 24-bit 0xFF00FF, not the RGB16 word that the swatch shows.
    EXPECT_EQ(w.transparencyColour, 0xFF00FFu);

    // Replaced transparency shows its colour at once.
    Run([](CPropertySheet* s) {
        s->SetActivePage(5);
        auto* page = qobject_cast<COptionsTransparencyPage*>(s->GetPage(5));
        EXPECT_TRUE(Button(s, kOptionsReplaceTransparency)->isChecked());
        // This second run reads allow 0 and the stored magenta, so the swatch is painted without
        // choosing a colour again.
        EXPECT_EQ(SwatchWord(page->GetSwatch()), 0xF81F);
    });
}
