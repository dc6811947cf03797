// The system configuration's service to the standard file system. Private to engine/fw.
#pragma once

#include "fw_state.h"

// The search path (TESSERA_PATH_STR) into buffer, cut to size - 1 characters; TS_RESULT_OK, or
// TS_RESULT_NOT_FOUND when the configuration has not begun or holds no path. Framework begin
// installs it as fw_search_path_query.
uint32_t fw_system_config_search_path(char* buffer, size_t size);
