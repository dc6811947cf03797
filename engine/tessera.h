// Tessera: the engine's whole public API. Plain functions over plain structs; results are the
// engine's result codes or failure values, never exceptions.
#pragma once

#include "fw/ts_fw.h"
#include "math/ts_math.h"
#include "pixelmap/ts_pixelmap.h"
#include "v1db/ts_v1db.h"
#include "fmt/ts_fmt.h"
