// The light sheet offscreen over a document's lights: the light page's kind buttons and boxes,
// the actor page's round trip under a turned and scaled parent, opening without writing, the
// new-light command's sheet, closing, and a grab.
#include "app/dialogs/ActorPropertiesPage.h"
#include "app/dialogs/LightProperties.h"
#include "app/dialogs/LightPropertiesPage.h"

#include "PropertySheetFixture.h"
#include "app/document/LightObject.h"
#include "app/tools/ActorPlacement.h"
#include "app/tools/LightPropertiesValues.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <cstring>

namespace {

using sheet_test::RunDeferredDeletes;
using sheet_test::Type;

// Opens sheets as children of the fixture's frame, which owns them. The helpers look controls up
// by field id.
class LightPropertiesTest : public sheet_test::SheetTest
{
protected:
    CLightProperties* Open(CLightObject* light)
    {
        auto* sheet = new CLightProperties(light, "Light Properties", frame.get());
        sheet->Create(-1, -1);
        return sheet;
    }
    static QPushButton* Kind(QWidget* sheet, int id) { return Control<QPushButton>(sheet, id); }
    static QLineEdit* Box(QWidget* sheet, int id) { return Control<QLineEdit>(sheet, id); }

    // Gives the actor's matrix relative to the world actor, taking in every parent between them,
    // so placements can be compared in world terms.
    static ts_matrix34 WorldMatrix(ts_actor* a, ts_actor* world)
    {
        ts_matrix34 m;
        TsActorToActorMatrix34(&m, a, world);
        return m;
    }
};

TEST_F(LightPropertiesTest, OpeningShowsTheLightAndWritesNothing)
{
    CLightObject* light = doc->CreateLight(0);
    ts_light* l = light->GetLight();
    l->type = TS_LIGHT_VIEW; // point, in view space
    l->attenuation_c = 1.5f;
    l->cone_inner = 100;
    l->cone_outer = 16384;
    ts_actor* actor = light->GetActor();
    actor->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Scale(&actor->t.t.mat, 2, 3, 4);
    TsMatrix34PostRotateY(&actor->t.t.mat, 5000);
    TsMatrix34PostTranslate(&actor->t.t.mat, 1, 2, 3);
    // Byte copies of the light and the transform, compared with memcmp at the end to show that
    // opening writes nothing.
    const ts_light lightBefore = *l;
    const ts_transform placementBefore = actor->t;
    recorder.Clear();

    CLightProperties* sheet = Open(light);
    EXPECT_EQ(sheet->windowTitle(), QString("Light Properties - '%1'").arg(light->GetIdentifier()));
    EXPECT_TRUE(Kind(sheet, kLightPointButton)->isChecked());
    EXPECT_FALSE(Kind(sheet, kLightDirectButton)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(sheet, kLightViewSpaceCheck)->isChecked());
    EXPECT_EQ(Box(sheet, kLightConstantBox)->text(), "1.500000");
    // The inner cone's 100 units show as 0.549316 degrees, since 100 × 90 / 16384 = 0.549316; the
    // outer 16384 shows as 90.
    EXPECT_EQ(Box(sheet, kLightInnerConeBox)->text(), "0.549316");
    EXPECT_EQ(Box(sheet, kLightOuterConeBox)->text(), "90.000000");
    EXPECT_EQ(Box(sheet, kLightIdentifierBox)->text(), light->GetIdentifier());
    // The actor page fills when first shown.
    sheet->SetActivePage(1);
    EXPECT_FALSE(Box(sheet->GetActorPage(), kActorLocationXBox)->text().isEmpty());
    // The location boxes fill, while the scale boxes stay empty.
    EXPECT_TRUE(Box(sheet->GetActorPage(), kActorScaleXBox)->text().isEmpty());

    EXPECT_TRUE(recorder.hints.empty());
    EXPECT_EQ(std::memcmp(&lightBefore, l, sizeof lightBefore), 0);
    EXPECT_EQ(std::memcmp(&placementBefore, &actor->t, sizeof placementBefore), 0);
}

TEST_F(LightPropertiesTest, KindButtonsAndTheViewSpaceBox)
{
    CLightObject* light = doc->CreateLight(0);
    ts_light* l = light->GetLight();
    l->type = TS_LIGHT_VIEW;
    CLightProperties* sheet = Open(light);
    recorder.Clear();

    // Point checked with the box checked writes 4 back.
    Click(Kind(sheet, kLightPointButton));
    EXPECT_EQ(l->type, 4);
    Click(Control<QCheckBox>(sheet, kLightViewSpaceCheck));
    // Unticking view space leaves plain point, 0; spot without view space is 2.
    EXPECT_EQ(l->type, 0);
    Click(Kind(sheet, kLightSpotButton));
    EXPECT_EQ(l->type, 2);
    // Each of the three clicks sends one hint, code 111.
    EXPECT_EQ(recorder.Codes(), std::vector<int>(3, 111));
}

TEST_F(LightPropertiesTest, AKindOfItsOwnChecksNoButtonUntilOneIsClicked)
{
    CLightObject* light = doc->CreateLight(0);
    ts_light* l = light->GetLight();
    // A combination that none of the three buttons stands for.
    l->type = TS_LIGHT_POINT_LOCAL_1 | TS_LIGHT_VIEW;
    CLightProperties* sheet = Open(light);
    for (int id : {kLightDirectButton, kLightPointButton, kLightSpotButton})
        EXPECT_FALSE(Kind(sheet, id)->isChecked()) << id;

    // Typing elsewhere keeps the byte as it is.
    Type(Box(sheet, kLightConstantBox), "2");
    EXPECT_EQ(l->type, TS_LIGHT_POINT_LOCAL_1 | TS_LIGHT_VIEW);
    EXPECT_FLOAT_EQ(l->attenuation_c, 2);
    // A click makes it a plain kind plus the view-space bit.
    Click(Kind(sheet, kLightDirectButton));
    EXPECT_EQ(l->type, TS_LIGHT_DIRECT | TS_LIGHT_VIEW);
}

TEST_F(LightPropertiesTest, BoxesTakeOnlyValuesStrictlyInRange)
{
    CLightObject* light = doc->CreateLight(0);
    ts_light* l = light->GetLight();
    l->attenuation_l = 3;
    l->cone_outer = 1000;
    CLightProperties* sheet = Open(light);
    recorder.Clear();

    // 0 is out of range for the linear term, so the light keeps 3 while the box keeps the typed
    // text.
    Type(Box(sheet, kLightLinearBox), "0");
    EXPECT_FLOAT_EQ(l->attenuation_l, 3);
    EXPECT_EQ(Box(sheet, kLightLinearBox)->text(), "0"); // the box keeps what was typed
    // Each key writes back: "9" is taken (1638 units), "90" is refused.
    Type(Box(sheet, kLightOuterConeBox), "90");
    // "9" gives 9 × 16384 / 90 = 1638.4, stored as 1638. "90" would be 16384, at the edge, so it
    // is refused and 1638 stays.
    EXPECT_EQ(l->cone_outer, 1638);
    // "89.99" gives 16382.2, stored as 16382.
    Type(Box(sheet, kLightOuterConeBox), "89.99");
    EXPECT_EQ(l->cone_outer, 16382);
    // Every key sends the hint, taken or not.
    EXPECT_FALSE(recorder.hints.empty());
    for (const RecordedHint& h : recorder.hints)
        EXPECT_EQ(h.hint, Hint::LightChanged);
}

TEST_F(LightPropertiesTest, ActorRoundTripUnderATurnedScaledParent)
{
    CLightObject* light = doc->CreateLight(0);
    ts_actor* lights = doc->GetLightsActor();
    // The lights' parent actor is scaled by 2, turned about Z and moved, so the page has to work
    // through a scaled, turned parent.
    lights->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Scale(&lights->t.t.mat, 2, 2, 2);
    TsMatrix34PostRotateZ(&lights->t.t.mat, 7000);
    TsMatrix34PostTranslate(&lights->t.t.mat, -5, 1, 2);
    ts_actor* actor = light->GetActor();
    actor->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Scale(&actor->t.t.mat, 1, 2, 3);
    TsMatrix34PostRotateY(&actor->t.t.mat, 9000);
    TsMatrix34PostTranslate(&actor->t.t.mat, 4, 5, 6);
    // The light's world matrix before the page touches it.
    const ts_matrix34 before = WorldMatrix(actor, doc->GetWorldActor());

    CLightProperties* sheet = Open(light);
    sheet->SetActivePage(1);
    CActorPropertiesPage* page = sheet->GetActorPage();
    recorder.Clear();
    // Typing the text a box already shows writes the whole page back.
    QLineEdit* x = Box(page, kActorLocationXBox);
    // Retyping x's own text triggers a write of the whole page without changing any value.
    Type(x, x->text());
    ASSERT_FALSE(recorder.hints.empty());
    EXPECT_EQ(recorder.hints.back().hint, Hint::ActorChanged);

    const ts_matrix34 after = WorldMatrix(actor, doc->GetWorldActor());
    // All twelve entries must match within 2e-3 after the round trip.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(after.m[r][c], before.m[r][c], 2e-3f) << r << "," << c;
    // The local rows keep lengths 1, 2 and 3, the scale set before, and do not take on the
    // parent's scale of 2.
    for (int row = 0; row < 3; row++) {
        const ts_scalar* m = actor->t.t.mat.m[row];
        EXPECT_NEAR(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]), float(row + 1), 1e-4f);
    }
}

TEST_F(LightPropertiesTest, ActorPageWritesWhatIsTyped)
{
    CLightObject* light = doc->CreateLight(0);
    CLightProperties* sheet = Open(light);
    sheet->SetActivePage(1);
    CActorPropertiesPage* page = sheet->GetActorPage();
    Type(Box(page, kActorLocationYBox), "12.5");
    Type(Box(page, kActorPitchBox), "-90");
    // The placement is read back in world terms.
    const ActorPlacement p = ReadActorPlacement(light->GetActor(), doc->GetWorldActor());
    EXPECT_NEAR(p.location.v[1], 12.5f, 1e-4f);
    // -90 is -16384 units, which wraps to 65536 - 16384 = 49152; the box keeps "-90" as typed.
    EXPECT_EQ(p.angles[0], 49152);
    EXPECT_EQ(Box(page, kActorPitchBox)->text(), "-90");
    // Typing in a scale box writes the placement back as it stands.
    recorder.Clear();
    // A scale box rewrites the placement as it stands: one hint, code 117, and location y is still
    // 12.5.
    Type(Box(page, kActorScaleXBox), "3");
    EXPECT_EQ(recorder.Codes(), std::vector<int>{117});
    EXPECT_NEAR(ReadActorPlacement(light->GetActor(), doc->GetWorldActor()).location.v[1], 12.5f,
                1e-4f);
}

TEST_F(LightPropertiesTest, ASecondNewLightLeavesTheSheetOnTheFirst)
{
    CLightObject* first = doc->CreateLight(0);
    // With no sheet yet, ShowLightProperties builds one and shows it.
    CLightProperties* sheet = ShowLightProperties(first, frame.get(), nullptr);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    const QString title = sheet->windowTitle();
    CLightObject* second = doc->CreateLight(0);
    // Handing it the open sheet returns that same sheet, still on the first light and with its
    // title; the second light is still created.
    EXPECT_EQ(ShowLightProperties(second, frame.get(), sheet), sheet);
    EXPECT_EQ(sheet->GetLight(), first);
    EXPECT_EQ(sheet->GetLightPage()->GetLight(), first);
    EXPECT_EQ(sheet->windowTitle(), title);
    EXPECT_EQ(doc->GetLights().size(), 2u);
}

TEST_F(LightPropertiesTest, ClosingReportsItsCodeOnceAndGoes)
{
    CLightObject* light = doc->CreateLight(0);
    QPointer<CLightProperties> sheet = Open(light);
    sheet->close();
    // The sheet is deleted later, so deferred deletes are run before the QPointer is checked.
    RunDeferredDeletes();
    EXPECT_TRUE(sheet.isNull());
    // The frame is told once, with code 119.
    EXPECT_EQ(frame->closed, std::vector<unsigned>{119});
}

TEST_F(LightPropertiesTest, ADeletedLightClosesItsSheet)
{
    CLightObject* light = doc->CreateLight(0);
    CLightObject* other = doc->CreateLight(0);
    QPointer<CLightProperties> sheet = Open(light);
    doc->DeleteLight(other);
    // Deleting some other light leaves the sheet open.
    EXPECT_TRUE(frame->closed.empty());
    doc->DeleteLight(light);
    RunDeferredDeletes();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(frame->closed, std::vector<unsigned>{119});

    // A cleared document takes its lights without a hint of their own.
    QPointer<CLightProperties> again = Open(doc->CreateLight(0));
    doc->DeleteContents();
    RunDeferredDeletes();
    EXPECT_TRUE(again.isNull());
}

TEST_F(LightPropertiesTest, RetargetingRefillsAnActivePage)
{
    CLightObject* first = doc->CreateLight(0);
    CLightObject* second = doc->CreateLight(0);
    second->GetLight()->attenuation_q = 7;
    CLightProperties* sheet = Open(first);
    // Retargeting refills the active light page and retitles the sheet.
    sheet->SetLight(second);
    EXPECT_EQ(Box(sheet, kLightQuadraticBox)->text(), "7.000000");
    EXPECT_EQ(sheet->windowTitle(),
              QString("Light Properties - '%1'").arg(second->GetIdentifier()));

    // The actor page, filled once and not shown while the light changes, fills when shown next.
    sheet->SetActivePage(1);
    sheet->SetActivePage(0);
    ts_actor* firstActor = first->GetActor();
    firstActor->t.type = TS_TRANSFORM_MATRIX34;
    // The first light's actor moves to x 9 while the actor page is hidden.
    TsMatrix34Translate(&firstActor->t.t.mat, 9, 0, 0);
    sheet->SetLight(first);
    sheet->SetActivePage(1);
    // The actor page refills when shown and picks up the move.
    EXPECT_EQ(Box(sheet->GetActorPage(), kActorLocationXBox)->text(), "9.000000");
}

TEST_F(LightPropertiesTest, Grab)
{
    CLightObject* light = doc->CreateLight(0);
    CLightProperties* sheet = Open(light);
    // The sheet is drawn offscreen into a pixmap.
    const QPixmap shot = sheet->grab();
    EXPECT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 100);
    for (int id : {kLightDirectButton, kLightPointButton, kLightSpotButton}) {
        EXPECT_FALSE(Kind(sheet, id)->icon().isNull()) << id;
        // Each of the three kind buttons has an icon at 30 by 30.
        EXPECT_EQ(Kind(sheet, id)->iconSize(), QSize(30, 30));
    }
    EXPECT_EQ(sheet->GetTabControl()->tabText(0), "Light");
    EXPECT_EQ(sheet->GetTabControl()->tabText(1), "Actor");
}

} // namespace
