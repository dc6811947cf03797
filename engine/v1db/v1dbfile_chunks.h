// Chunk ids and fixed sizes of the model, material and actor files, shared by their readers, their
// writers and the tests.
#pragma once

#define V1DB_CHUNK_END 0
#define V1DB_CHUNK_MATERIAL_OLD 4
#define V1DB_CHUNK_OLD_MATERIAL_INDEX 9
#define V1DB_CHUNK_OLD_VERTICES 10
#define V1DB_CHUNK_OLD_VERTICES_UV 11
#define V1DB_CHUNK_OLD_FACES 12
#define V1DB_CHUNK_OLD_MODEL 13
#define V1DB_CHUNK_FILE_INFO 18
#define V1DB_CHUNK_PIVOT 21
#define V1DB_CHUNK_MATERIAL_INDEX 22
#define V1DB_CHUNK_VERTICES 23
#define V1DB_CHUNK_VERTEX_UV 24
#define V1DB_CHUNK_OLD_FACES_1 25
#define V1DB_CHUNK_FACE_MATERIAL 26
#define V1DB_CHUNK_OLD_MODEL_1 27
#define V1DB_CHUNK_COLOUR_MAP_REF 28
#define V1DB_CHUNK_INDEX_BLEND_REF 30
#define V1DB_CHUNK_INDEX_SHADE_REF 31
#define V1DB_CHUNK_SCREENDOOR_REF 32
#define V1DB_CHUNK_FACES 53
#define V1DB_CHUNK_MODEL 54
#define V1DB_CHUNK_INDEX_FOG_REF 59
#define V1DB_CHUNK_MATERIAL 60

// Data-file stack entries of the handlers.
#define V1DB_DFST_MATERIAL 3
#define V1DB_DFST_MATERIAL_LIST 5
#define V1DB_DFST_VERTEX_ARRAY 6
#define V1DB_DFST_FACE_ARRAY 7
#define V1DB_DFST_MODEL 8

// Binary sizes of one element.
#define V1DB_BIN_VERTEX_SIZE 12
#define V1DB_BIN_VERTEX_UV_SIZE 8
#define V1DB_BIN_FACE_SIZE 9
#define V1DB_BIN_OLD_VERTEX_UV_SIZE 20
#define V1DB_BIN_OLD_FACE_SIZE 12

// Model flags kept in files: DONT_WELD, KEEP_ORIGINAL, GENERATE_TAGS and bit 0x10.
#define V1DB_FILE_MODEL_FLAGS 0x17u

// What the count functions return when the file does not open.
#define V1DB_FILE_COUNT_NOT_OPEN 0x1002u
