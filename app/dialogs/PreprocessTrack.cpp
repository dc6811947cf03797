// The track-preprocess command (see the header).
#include "app/dialogs/PreprocessTrack.h"

#include "app/dialogs/PreprocessDialog.h"
#include "app/preprocess/PreprocessPipeline.h"

void PreprocessTrack(QWidget* frame, CTrellikDoc* /*document*/)
{
    CPreprocessDialog dialog(frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RunTrackPreprocess(dialog.m_settings);
}
