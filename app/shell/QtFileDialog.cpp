/*
 * Runs Qt's non-native file dialog for a platform request. ConfigureFileDialog turns the request's
 * mode, overwrite prompt, title, filters, default suffix and start name into dialog settings.
 * QtNameFilters rewrites each parsed filter entry into the "Label (patterns)" form Qt reads. Show
 * runs the dialog modally and copies the chosen paths into the result; a dismissed dialog gives a
 * default-constructed result.
 */
#include "app/shell/QtFileDialog.h"

namespace {

// Joins patterns with spaces: {"*.dat", "*.bin"} becomes "*.dat *.bin".
QString JoinPatterns(const std::vector<std::string>& patterns)
{
    QStringList list;
    for (const std::string& p : patterns)
        list << QString::fromStdString(p);
    return list.join(QLatin1Char(' '));
}

} // namespace

QStringList QtNameFilters(const std::string& filter)
{
    QStringList out;
    for (const platform::FileFilter& entry : platform::ParseFileFilter(filter)) {
        const QString patterns = JoinPatterns(entry.patterns);
        const QString label = QString::fromStdString(entry.label);
        // Qt reads the patterns from the parentheses of the label.
        if (label.contains(QLatin1Char('(')) && label.contains(patterns))
            out << label;
        else
            out << QStringLiteral("%1 (%2)").arg(label, patterns);
    }
    return out;
}

void ConfigureFileDialog(QFileDialog& dialog, const platform::FileDialogRequest& request)
{
    const bool save = request.mode == platform::FileDialogMode::Save;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The overwrite question is turned off only for a save request that does not ask for it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, save && !request.confirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save accepts any name. An open accepts only existing files, several of them when the
    // request allows it.
    dialog.setFileMode(save                   ? QFileDialog::AnyFile
                       : request.severalFiles ? QFileDialog::ExistingFiles
                                              : QFileDialog::ExistingFile);
    if (!request.title.empty())
        dialog.setWindowTitle(QString::fromStdString(request.title));
    const QStringList filters = QtNameFilters(request.filter);
    // With no filter entries the dialog keeps Qt's own filter.
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.initialName.empty())
        dialog.selectFile(QString::fromStdString(request.initialName));
}

platform::FileDialogResult QtFileDialog::Show(const platform::FileDialogRequest& request)
{
    QFileDialog dialog;
    ConfigureFileDialog(dialog, request);
    platform::FileDialogResult result;
    if (dialog.exec() != QDialog::Accepted)
        return result;
    for (const QString& path : dialog.selectedFiles())
        result.paths.push_back(path.toStdString());
    // An accepted dialog that returned no path still counts as not accepted.
    result.accepted = !result.paths.empty();
    return result;
}
