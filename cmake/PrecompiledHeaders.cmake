# The headers that most files of the Qt and test targets include, precompiled once per target (or
# once for all test programs) instead of parsed again for every file. Qt's widget headers cost
# several seconds a file. Only outside headers belong here: a project header would rebuild every
# file of a target whenever it changes.
set(TRELLIK_PCH_STD_HEADERS
    <algorithm> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional> <map> <memory>
    <sstream> <string> <vector>)
set(TRELLIK_PCH_QT_HEADERS
    <QApplication> <QButtonGroup> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox>
    <QFormLayout> <QGridLayout> <QGroupBox> <QHBoxLayout> <QLabel> <QLineEdit> <QListWidget>
    <QPainter> <QPointer> <QPushButton> <QRadioButton> <QSpinBox> <QTimer> <QTreeWidget>
    <QVBoxLayout> <QWidget>)
