// CMainFrame: undo and redo of actor placements, the undo list, the cut key, the game tools' and
// the plug-in's commands. They do little themselves: the undo stack, the game tools and the
// plug-in do the work and report their own failures.
#include "app/shell/MainFrm.h"

#include "app/dialogs/GameTools.h"
#include "app/dialogs/UndoDialog.h"
#include "app/document/TrellikDoc.h"
#include "app/render/RenderConstants.h"
#include "app/shell/FrameOperations.h"
#include "app/tools/UndoSteps.h"

#include <QCoreApplication>

#include <dlfcn.h>

// [SECTION] Undo and redo

void CMainFrame::OnEditUndo()
{
    UndoStep(m_document);
}

void CMainFrame::OnEditRedo()
{
    RedoStep(m_document);
}

void CMainFrame::OnUndo()
{
    OnEditUndo();
}

void CMainFrame::OnRedo()
{
    OnEditRedo();
}

void CMainFrame::OnUndoList()
{
    CUndoDialog dialog(this);
    RunModalDialog(dialog);
}

void CMainFrame::OnEditCut()
{
    if (m_document == nullptr) {
        OnDeleteSelectedFaces(2);
        return;
    }
    // What is cut is faces of the selection's object, taken before the selection goes.
    const CTrellikDoc::EditScope edited(*m_document, m_document->SelectedActors(kSelectionFaces));
    OnDeleteSelectedFaces(2);
    m_document->UpdateAllViews(nullptr, Hint::Redraw);
}

// [SECTION] Game tools

void CMainFrame::OnQuickMapTrack()
{
    if (m_document != nullptr)
        QuickMapTrack(this, *m_document);
}

void CMainFrame::OnConvertAscToPhysicsShape()
{
    if (m_document != nullptr)
        ConvertAscToPhysicsShape(this, *m_document);
}

void CMainFrame::OnGenerateTrackMap()
{
    if (m_document != nullptr)
        GenerateTrackMap(this, *m_document);
}

void CMainFrame::OnSetupWheels()
{
    if (m_document != nullptr)
        SetupWheels(this, *m_document);
}

void CMainFrame::OnSetupCar()
{
    if (m_document != nullptr)
        SetupCar(this, *m_document);
}

void CMainFrame::OnMungeAccessory()
{
    if (m_document != nullptr)
        MungeAccessory(this, *m_document);
}

void CMainFrame::OnSaveNonCarTextFile()
{
    if (m_document != nullptr)
        SaveNonCarTextFile(this, *m_document);
}

// [SECTION] Plug-in

PluginResult RunPluginLibrary(const std::string& folder)
{
    // Native code is only ever taken from the program's own folder, by its full path: never
    // through the loader's search path, the working folder or a data folder.
    if (folder.empty() || folder.front() != '/')
        return PluginResult::NotLoaded;
    const std::string path = folder + "/" + kPluginLibraryName;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return PluginResult::NotLoaded;
    using Entry = int (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(library, kPluginEntryName));
    if (entry != nullptr)
        entry();
    dlclose(library);
    return entry != nullptr ? PluginResult::Called : PluginResult::NoEntry;
}

void CMainFrame::OnRunPlugin()
{
    RunPluginLibrary(QCoreApplication::applicationDirPath().toStdString());
}
