// CTrellikApp: the application object. It starts the editor's modules before any window and ends
// them after the last (EditorModules, in the table's order both ways, also when start-up fails),
// puts the Qt forms of the message box and the file dialog in force, finds the editor's resource
// files (ResourceFolder.h), makes the one document and the main frame for the run, opens the
// command line's file, named from the folder the program was started in (one that does not open
// leaves the editor up and empty), and gives the splash window the first look at every event.
// A settings file that cannot be kept (a fifo or a folder in its place: SettingsStore::Unusable)
// is named once, in a box shown when the event loop first runs; the run goes on without it.
//
// Its module table (ApplicationModules) is the editor's with the places the document's library
// cannot fill: the character rig tools (which also make objects that go destroy a body hanging
// under them) and the progress interface's start, which also forgets the 3D view's dragged actor.
#pragma once

#include "app/document/AppModules.h"
#include "app/document/RecentFileList.h"
#include "app/shell/QtFileDialog.h"
#include "app/shell/QtMessageBox.h"
#include "app/shell/QtProgress.h"
#include "platform/FileErrors.h"

#include <QApplication>

#include <memory>
#include <vector>

class CMainFrame;
class CTrellikDoc;
class DocumentManager;

// The editor's module table, every place filled.
std::vector<AppModule> ApplicationModules();

class CTrellikApp : public QApplication
{
    Q_OBJECT

public:
    CTrellikApp(int& argc, char** argv, std::vector<AppModule> modules = ApplicationModules());
    ~CTrellikApp() override;

    // True when the main window is up; false when the program is to end at once (ExitInstance
    // still runs): its resource files are nowhere (the user is told where they were looked for),
    // or the main window cannot be made.
    bool InitInstance();
    // The whole run: InitInstance, the event loop, ExitInstance. The program's exit code:
    // kStartFailureExitCode when the start failed (InitInstance, or a render engine start that
    // asked to quit), else the code the event loop ended with.
    int Run();
    // Takes the windows and the document away, ends the modules; the exit code.
    int ExitInstance();
    // True when the event was taken (the splash window's first look).
    bool PreTranslateMessage(QObject* target, QEvent* event);
    // The about box, modal.
    void OnAppAbout();

    CTrellikDoc* GetDocument() const { return m_doc.get(); }
    CMainFrame* GetMainFrame() const { return m_frame.get(); }
    DocumentManager* GetDocumentManager() const { return m_manager.get(); }
    RecentFileList& GetRecentFiles() { return m_recent; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Makes the main frame; false when it cannot be made.
    virtual bool CreateMainWindow();

private:
    // Finds the resource folder and keeps it for the run; false when none holds the resources.
    bool FindResources();
    // Names the settings file that cannot be kept this run (m_settingsError), in a box.
    void WarnOfUnkeptSettings();

    std::vector<AppModule> m_modules;
    bool m_modulesStarted = false;
    // Why the settings are not kept this run, as found at its start (code 0 when they are).
    platform::FileError m_settingsError;
    QtMessageBox m_messageBox;
    QtFileDialog m_fileDialog;
    QtProgress m_progress;
    RecentFileList m_recent;
    std::unique_ptr<CTrellikDoc> m_doc;
    std::unique_ptr<DocumentManager> m_manager;
    std::unique_ptr<CMainFrame> m_frame;
};
