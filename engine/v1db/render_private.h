// The order-table steps of the Z-sort scene render, shared by the render and order-table modules.
#pragma once

#include "v1db/v1db_private.h"

// The z range of order_table from the model box seen through the current model-to-screen matrix
// (by the table's range flags), then its scale and sort_z.
void SetOrderTableBounds(const ts_bounds3* bounds, ts_order_table* order_table);
void SetOrderTableRange(ts_order_table* order_table);
// Lists a table on its first visit of a frame, by sort_z far first, equal values in arrival
// order. The primary table is never listed.
void insertOrderTableList(ts_order_table* order_table);
// Draws every listed table through the bucket format and empties the list.
void renderOrderTableList(void);
// Draws the primary table's buckets far to near with the listed tables between them.
void renderPrimaryOrderTable(void);
