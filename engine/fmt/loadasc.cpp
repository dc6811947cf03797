// 3D Studio ASCII scenes: the triangle meshes of a .asc file as engine models.
//
// The file is a series of lines, each recognised by the keyword it starts with (case ignored,
// first match of the table wins, so "Vertex list:" is taken before "Vertex"). A "Tri-mesh" line
// starts a model of the counts it gives; vertex and face lines fill it in order (a line whose
// index is not the next expected one, or is beyond the counts, is passed over); smoothing and
// material lines apply to the last face taken. Numbers are read in the C locale.
//
// Everything from the file is checked before it is used: mesh counts must fit the model's 16-bit
// counts, and a face must name three vertices of its mesh (the renderer's preparation would
// otherwise meet indices beyond the vertex array). Such a file is refused whole, its models freed.
#include "fmt_private.h"
#include "v1db/ts_v1db.h"

// [SECTION] Keywords

enum class asc_line { ignored, object_name, tri_mesh, vertex, face, smoothing, material };

struct asc_keyword
{
    const char* text;
    asc_line kind;
};

static const asc_keyword asc_keywords[] = {
    {ASC_KEY_AMBIENT, asc_line::ignored},    {ASC_KEY_NAMED_OBJECT, asc_line::object_name},
    {ASC_KEY_TRI_MESH, asc_line::tri_mesh},  {ASC_KEY_VERTEX_LIST, asc_line::ignored},
    {ASC_KEY_VERTEX, asc_line::vertex},      {ASC_KEY_FACE_LIST, asc_line::ignored},
    {ASC_KEY_FACE, asc_line::face},          {ASC_KEY_SMOOTHING, asc_line::smoothing},
    {ASC_KEY_MATERIAL, asc_line::material},  {ASC_KEY_DIRECT_LIGHT, asc_line::ignored},
    {ASC_KEY_POSITION, asc_line::ignored},   {ASC_KEY_LIGHT_COLOR, asc_line::ignored},
    {ASC_KEY_CAMERA, asc_line::ignored},     {ASC_KEY_TARGET, asc_line::ignored},
    {ASC_KEY_BANK_ANGLE, asc_line::ignored},
};

// The kind of a line and where its argument starts.
static asc_line asc_classify(const char* line, const char** argument)
{
    for (const asc_keyword& k : asc_keywords) {
        size_t n = TsStrLen(k.text);
        if (TsStrNICmp(line, k.text, n) == 0) {
            *argument = line + n;
            return k.kind;
        }
    }
    return asc_line::ignored;
}

// [SECTION] Reading state

struct asc_reader
{
    const char* file;
    ts_model** models;
    uint16_t max;
    uint16_t count;
    char name[ASC_NAME_MAX + 1]; // the current object name; empty: none
    ts_model* model;             // the mesh being filled, or NULL before the first
    uint32_t next_vertex;
    uint32_t next_face;
    ts_face* last_face; // the last face taken of the current mesh, or NULL
    bool refused;
};

// Reports a damaged file; the load then frees what it made.
static void asc_refuse(asc_reader* r, const char* text)
{
    fmt_report(text, r->file);
    r->refused = true;
}

// The next line of at most ASC_LINE_MAX - 1 characters into line (the rest of a longer line is
// passed over); line ends are LF, CRLF or the end of the data. False at the end.
static bool asc_next_line(fmt_cursor* c, char* line)
{
    if (fmt_left(c) == 0)
        return false;
    size_t n = 0;
    while (fmt_left(c) != 0) {
        uint8_t ch = fmt_u8(c);
        if (ch == '\n')
            break;
        if (n < ASC_LINE_MAX - 1)
            line[n++] = (char)ch;
    }
    if (n > 0 && line[n - 1] == '\r')
        n--;
    line[n] = 0;
    return true;
}

// [SECTION] Lines

static void asc_object_name(asc_reader* r, const char* argument)
{
    char name[ASC_NAME_MAX + 1];
    if (TsSScanf(argument, ASC_FORMAT_NAME, name) == 1)
        TsStrCpy(r->name, name);
}

// False when the load ends here (max models read, or the counts refused).
static bool asc_tri_mesh(asc_reader* r, const char* argument)
{
    if (r->count >= r->max)
        return false;
    int nvertices = -1, nfaces = -1;
    if (TsSScanf(argument, ASC_FORMAT_TRI_MESH, &nvertices, &nfaces) != 2 || nvertices < 0 ||
        nfaces < 0 || nvertices > ASC_COUNT_MAX || nfaces > ASC_COUNT_MAX) {
        asc_refuse(r, ASC_TEXT_MESH_COUNTS);
        return false;
    }
    ts_model* m = TsModelAllocate(r->name[0] != 0 ? r->name : NULL, nvertices, nfaces);
    if (m == NULL) {
        r->refused = true; // reported by the allocation
        return false;
    }
    r->models[r->count++] = m;
    r->model = m;
    r->next_vertex = 0;
    r->next_face = 0;
    r->last_face = NULL;
    return true;
}

static void asc_vertex(asc_reader* r, const char* argument)
{
    int index = -1;
    float x = 0, y = 0, z = 0, u = 0, v = 0;
    if (TsSScanf(argument, ASC_FORMAT_VERTEX, &index, &x, &y, &z, &u, &v) < 1)
        return;
    if (index < 0 || (uint32_t)index != r->next_vertex || (uint32_t)index >= r->model->nvertices)
        return;
    ts_vertex* vx = &r->model->vertices[index];
    vx->p = {{x, y, z}};
    vx->map = {{u, v}};
    r->next_vertex++;
}

static void asc_face(asc_reader* r, const char* argument)
{
    int index = -1, a = -1, b = -1, c = -1, ab = 1, bc = 1, ca = 1;
    if (TsSScanf(argument, ASC_FORMAT_FACE, &index, &a, &b, &c, &ab, &bc, &ca) < 1)
        return;
    if (index < 0 || (uint32_t)index != r->next_face || (uint32_t)index >= r->model->nfaces)
        return;
    const int n = r->model->nvertices;
    if (a < 0 || a >= n || b < 0 || b >= n || c < 0 || c >= n) {
        asc_refuse(r, ASC_TEXT_FACE);
        return;
    }
    ts_face* f = &r->model->faces[index];
    f->vertices[0] = (uint16_t)a;
    f->vertices[1] = (uint16_t)b;
    f->vertices[2] = (uint16_t)c;
    f->material = NULL;
    // An edge marked 0 in the file is not drawn.
    f->flags = (uint8_t)((ab == 0 ? TS_FACEF_COULD_HIDE_V0V1 : 0) |
                         (bc == 0 ? TS_FACEF_COULD_HIDE_V1V2 : 0) |
                         (ca == 0 ? TS_FACEF_COULD_HIDE_V2V0 : 0));
    r->last_face = f;
    r->next_face++;
}

// Group numbers separated by commas and blanks; a 0 (or anything not a positive number) or the
// end of the text stops. Group n is bit (n - 1) mod 16.
static void asc_smoothing(asc_reader* r, const char* argument)
{
    ts_face* f = r->last_face;
    if (f == NULL)
        return;
    f->smoothing = 0;
    const char* p = argument;
    for (;;) {
        while (*p == ',' || *p == ' ' || *p == '\t')
            p++;
        char* end = NULL;
        long n = TsStrToL(p, &end, 10);
        if (end == p || n <= 0)
            return;
        f->smoothing |= (uint16_t)(1u << ((unsigned long)(n - 1) % ASC_SMOOTHING_GROUPS));
        p = end;
    }
}

static void asc_material(asc_reader* r, const char* argument)
{
    if (r->last_face == NULL)
        return;
    char name[ASC_NAME_MAX + 1];
    if (TsSScanf(argument, ASC_FORMAT_NAME, name) == 1)
        r->last_face->material = TsMaterialFind(name);
}

// [SECTION] Loading

uint32_t TsFmtASCLoad(const char* name, ts_model** models, uint16_t max)
{
    if (name == NULL || models == NULL)
        return 0;
    fmt_file file;
    if (!fmt_file_read(name, &file))
        return 0;
    fmt_cursor cursor = {file.data, file.size, 0, false};
    asc_reader r = {};
    r.file = name;
    r.models = models;
    r.max = max;

    char line[ASC_LINE_MAX];
    bool go_on = true;
    while (go_on && !r.refused && asc_next_line(&cursor, line)) {
        const char* argument = NULL;
        asc_line kind = asc_classify(line, &argument);
        // Mesh lines before the first mesh have nothing to fill.
        if (r.model == NULL && kind != asc_line::object_name && kind != asc_line::tri_mesh)
            continue;
        switch (kind) {
        case asc_line::object_name:
            asc_object_name(&r, argument);
            break;
        case asc_line::tri_mesh:
            go_on = asc_tri_mesh(&r, argument);
            break;
        case asc_line::vertex:
            asc_vertex(&r, argument);
            break;
        case asc_line::face:
            asc_face(&r, argument);
            break;
        case asc_line::smoothing:
            asc_smoothing(&r, argument);
            break;
        case asc_line::material:
            asc_material(&r, argument);
            break;
        case asc_line::ignored:
            break;
        }
    }
    fmt_file_free(&file);
    if (r.refused) {
        for (uint16_t i = 0; i < r.count; i++) {
            TsModelFree(models[i]);
            models[i] = NULL;
        }
        return 0;
    }
    return r.count;
}
