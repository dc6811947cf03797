// The message-box facade: what logic code calls to tell or ask the user something.
//
// The type word combines one button kind and one icon kind, with the values of the Windows
// message box, so texts and types read as they always did; Show() answers with one of the
// result codes below. The Qt form lives in the shell; tests use ScriptedMessageBox.
#pragma once

#include <string>

namespace platform {

// Button kinds (low nibble of the type).
constexpr unsigned kMbOk = 0x0;               // MB_OK
constexpr unsigned kMbOkCancel = 0x1;         // MB_OKCANCEL
constexpr unsigned kMbAbortRetryIgnore = 0x2; // MB_ABORTRETRYIGNORE
constexpr unsigned kMbYesNoCancel = 0x3;      // MB_YESNOCANCEL
constexpr unsigned kMbYesNo = 0x4;            // MB_YESNO
constexpr unsigned kMbRetryCancel = 0x5;      // MB_RETRYCANCEL
constexpr unsigned kMbButtonMask = 0xF;

// Icon kinds (second nibble of the type); no icon is 0.
constexpr unsigned kMbIconStop = 0x10;        // MB_ICONSTOP, MB_ICONERROR, MB_ICONHAND
constexpr unsigned kMbIconQuestion = 0x20;    // MB_ICONQUESTION
constexpr unsigned kMbIconExclamation = 0x30; // MB_ICONEXCLAMATION, MB_ICONWARNING
constexpr unsigned kMbIconInformation = 0x40; // MB_ICONINFORMATION, MB_ICONASTERISK
constexpr unsigned kMbIconMask = 0xF0;

// Box kinds the editor shows over and over: one button kind with one icon kind.
constexpr unsigned kMbOkInformation = kMbOk | kMbIconInformation;
constexpr unsigned kMbOkExclamation = kMbOk | kMbIconExclamation;
constexpr unsigned kMbOkStop = kMbOk | kMbIconStop;
constexpr unsigned kMbYesNoQuestion = kMbYesNo | kMbIconQuestion;

// The captions many boxes share, each spelled as its boxes have always shown it (the stops and
// bangs differ from box to box and users know them).
inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kCaptionErrorDot = "Error.";
inline constexpr const char* kCaptionErrorBang = "Error!";
inline constexpr const char* kCaptionWarning = "Warning";
inline constexpr const char* kCaptionWarningDot = "Warning.";
inline constexpr const char* kCaptionWarningBang = "Warning!";
inline constexpr const char* kCaptionWarningDots = "Warning...";
inline constexpr const char* kCaptionSorryDot = "Sorry.";
inline constexpr const char* kCaptionSorryBang = "Sorry!";
inline constexpr const char* kCaptionSorryDots = "Sorry...";

// Result codes: the button the user chose.
constexpr int kIdOk = 1;     // IDOK
constexpr int kIdCancel = 2; // IDCANCEL (also closing the box when it has a Cancel button)
constexpr int kIdAbort = 3;  // IDABORT
constexpr int kIdRetry = 4;  // IDRETRY
constexpr int kIdIgnore = 5; // IDIGNORE
constexpr int kIdYes = 6;    // IDYES
constexpr int kIdNo = 7;     // IDNO

// Whether answer is one of the buttons of the type's button kind.
bool IsMessageBoxAnswer(unsigned type, int answer);

// The answer a headless run gives: the one that backs out and never repeats the question
// (OK -> OK; OK/Cancel, Yes/No/Cancel, Retry/Cancel -> Cancel; Abort/Retry/Ignore -> Abort;
// Yes/No -> No).
int HeadlessMessageBoxAnswer(unsigned type);

class IMessageBox
{
public:
    virtual ~IMessageBox() = default;
    // Shows text under caption with the buttons and icon of type; returns a kId* code. An empty
    // caption shows the application's title.
    virtual int Show(const std::string& text, const std::string& caption, unsigned type) = 0;
};

} // namespace platform
