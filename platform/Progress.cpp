/*
 * Free functions that hand each progress call to the progress object of platform::Ui().
 * InitProgress and EndProgress both close it, and ExitProgress goes through EndProgress.
 * StartProgress always shows kProgressTitle.
 */
#include "platform/Progress.h"

#include "platform/Ui.h"

void InitProgress()
{
    platform::Ui().progress->Close();
}

void ExitProgress()
{
    EndProgress();
}

void StartProgress()
{
    platform::Ui().progress->Start(platform::kProgressTitle);
}

void SetProgressRange(int lower, int upper, int step)
{
    platform::Ui().progress->SetRange(lower, upper, step);
}

void SetProgressText(const std::string& text)
{
    platform::Ui().progress->SetText(text);
}

void StepProgress()
{
    platform::Ui().progress->Step();
}

void LogProgressMessage(const std::string& text)
{
    platform::Ui().progress->Log(text);
}

void EndProgress()
{
    platform::Ui().progress->Close();
}
