// CPixelmapProperties: the modeless pixelmap sheet over one pixelmap item (a texture, a shade
// table or a blend table): the "Pixelmap" page, then the "General" page. It closes with code 148
// for textures (and any other kind), 155 for shade tables, 156 for blend tables, and when its item
// leaves the document. No command of the editor opens it.
#pragma once

#include "app/dialogs/ModelessPropertySheet.h"

class CPixelmapObject;
class CPixelmapPropertiesGeneralPage;
class CPixelmapPropertiesPixelmapPage;

class CPixelmapProperties : public ModelessPropertySheet
{
    Q_OBJECT

public:
    // item: the pixelmap item shown (not owned; may be null); kind: 0 texture, 1 shade table,
    // 2 blend table; parent: the main frame (required).
    CPixelmapProperties(CPixelmapObject* item, int kind, const QString& caption, QWidget* parent,
                        int selectPage = 0);

    // Shows another item on both pages and in the title.
    void SetPixelmap(CPixelmapObject* item);
    CPixelmapObject* GetPixelmap() const { return m_item; }
    int GetKind() const { return m_kind; }
    CPixelmapPropertiesPixelmapPage* GetPixelmapPage() const { return m_pixelmapPage; }
    CPixelmapPropertiesGeneralPage* GetGeneralPage() const { return m_generalPage; }

protected:
    // The title: "Pixelmap Properties - '<name>'".
    void OnInitDialog() override;
    bool IsTargetAlive() const override;

private:
    bool IsDocumentItem(CPixelmapObject* item) const;

    CPixelmapObject* m_item;
    int m_kind;
    bool m_documentItem = false;
    CPixelmapPropertiesPixelmapPage* m_pixelmapPage;
    CPixelmapPropertiesGeneralPage* m_generalPage;
};
