// Every dialog these tests show is looked over as it comes up: a control that cuts its text at
// the font in force fails the test that showed it (support/TextFits.h).
#include "support/TextFits.h"

using text_fits::WatchDialogs;
Q_COREAPP_STARTUP_FUNCTION(WatchDialogs)
