/*
 * Shows one light in a modeless property sheet with two pages: the light page edits the engine
 * light, and the actor page edits the light's actor. The sheet remembers whether the document held
 * the light when it was given. IsTargetAlive uses that to tell a light the document has since
 * removed apart from a light the document never held. SetLight moves both pages and the title to
 * another light. ShowLightProperties makes one sheet and hands back an already open sheet
 * unchanged.
 */
#include "app/dialogs/LightProperties.h"

#include "app/dialogs/ActorPropertiesPage.h"
#include "app/dialogs/LightPropertiesPage.h"
#include "app/dialogs/SheetPictures.h"
#include "app/document/LightObject.h"
#include "app/document/TrellikDoc.h"
#include "app/tools/LightPropertiesValues.h"

#include <QAbstractButton>

#include <algorithm>
#include <cassert>

namespace {

constexpr int kDirectBitmap = 173;
constexpr int kPointBitmap = 174;
constexpr int kSpotBitmap = 175;

} // namespace

CLightProperties::CLightProperties(CLightObject* light, const QString& caption, QWidget* parent,
                                   int selectPage)
    : ModelessPropertySheet(caption, parent, selectPage, kLightPropertiesClosedCode), m_light(light)
{
    // Checked only in debug builds. The ternary below still keeps a null light from being
    // dereferenced.
    assert(light != nullptr && "the light sheet needs a light");
    m_lightPage = new CLightPropertiesPage(light, GetDocument());
    m_actorPage =
        new CActorPropertiesPage(light != nullptr ? light->GetActor() : nullptr, GetDocument());
    AddPage(m_lightPage);
    AddPage(m_actorPage);
    // Remembered now, so IsTargetAlive can later tell whether a light the document held has gone.
    m_documentLight = IsDocumentLight(light);
}

int CLightProperties::Create(int x, int y)
{
    // The pictures are put on the buttons only after the base has created the window.
    ModelessPropertySheet::Create(x, y);
    const struct
    {
        int button;
        int bitmap;
    } kPictures[] = {{kLightDirectButton, kDirectBitmap},
                     {kLightPointButton, kPointBitmap},
                     {kLightSpotButton, kSpotBitmap}};
    // Each entry pairs a kind button with its picture id. An item that is not a button is skipped.
    for (const auto& p : kPictures)
        if (auto* button = qobject_cast<QAbstractButton*>(m_lightPage->GetDlgItem(p.button))) {
            const QPixmap picture = SheetBitmap(p.bitmap);
            button->setIcon(picture);
            button->setIconSize(picture.size());
            // The name is cleared so only the picture shows; the tooltip set by the page still
            // names the kind.
            button->setText(QString());
        }
    // Returns 1 whatever the base Create returned.
    return 1;
}

void CLightProperties::OnInitDialog()
{
    setWindowTitle(QString::fromStdString(
        LightPropertiesTitle(m_light != nullptr ? m_light->GetIdentifier() : nullptr)));
}

void CLightProperties::SetLight(CLightObject* light)
{
    m_light = light;
    // Worked out again for the new light before the pages change, so IsTargetAlive judges the
    // light now shown.
    m_documentLight = IsDocumentLight(light);
    m_lightPage->SetLight(light);
    m_actorPage->SetActor(light != nullptr ? light->GetActor() : nullptr);
    // Called again only to refresh the title for the new light.
    OnInitDialog();
}

// Searches the document's current lights in a straight line. It gives false with no document or a
// null light.
bool CLightProperties::IsDocumentLight(const CLightObject* light) const
{
    const CTrellikDoc* doc = GetDocument();
    if (doc == nullptr || light == nullptr)
        return false;
    const std::vector<CLightObject*>& lights = doc->GetLights();
    return std::find(lights.begin(), lights.end(), light) != lights.end();
}

// For a document light that was later removed, the search fails and the sheet's target counts as
// dead. A light the document never held always counts as alive.
bool CLightProperties::IsTargetAlive() const
{
    // Only a light the document held can be taken away by it.
    return !m_documentLight || IsDocumentLight(m_light);
}

CLightProperties* ShowLightProperties(CLightObject* light, QWidget* frame, CLightProperties* open)
{
    // An open sheet wins even when it shows another light. With no sheet open and a null light,
    // the result is null.
    if (open != nullptr || light == nullptr)
        return open;
    auto* sheet = new CLightProperties(light, QString::fromLatin1(kLightPropertiesCaption), frame);
    // Negative coordinates ask Create to centre the sheet on the frame.
    sheet->Create(-1, -1);
    return sheet;
}
