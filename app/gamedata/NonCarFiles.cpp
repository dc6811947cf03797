// Physics-shape and non-car files, and the names the tools give them (see the header).
#include "app/gamedata/NonCarFiles.h"

#include "app/glue/EngineLayer.h"
#include "platform/AtomicFile.h"
#include "platform/FileErrors.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"

#include <cctype>
#include <cstring>

namespace {

// [SECTION] Geometry

// The box over every vertex of the models, with what the files derive from it.
struct BodyMeasures
{
    // The midpoint of the box on each axis; width is the x extent, height the y extent and length
    // the z extent.
    ts_vector3 centre;
    float width;
    float height;
    float length;
};

// Gate for both writers: true only for at least one model, no null entry, no model claiming
// vertices without an array, and a first model with at least one vertex, because Measure starts
// its box at that vertex. Later models may have none.
bool ModelsCanBeWritten(int count, ts_model** models)
{
    if (count <= 0 || models == nullptr)
        return false;
    for (int i = 0; i < count; ++i) {
        const ts_model* model = models[i];
        if (model == nullptr || (model->nvertices > 0 && model->vertices == nullptr))
            return false;
    }
    return models[0]->nvertices > 0;
}

// Precondition: ModelsCanBeWritten returned true. Example: x values from -1 to 3 over all vertices
// give a centre x of 1 and a width of 4.
BodyMeasures Measure(int count, ts_model** models)
{
    // Both corners start at the first vertex; a value moves a corner only when strictly beyond it.
    ts_vector3 min = models[0]->vertices[0].p;
    ts_vector3 max = min;
    for (int i = 0; i < count; ++i) {
        const ts_model* model = models[i];
        for (int v = 0; v < model->nvertices; ++v)
            for (int k = 0; k < 3; ++k) {
                const float value = model->vertices[v].p.v[k];
                if (value > max.v[k])
                    max.v[k] = value;
                if (value < min.v[k])
                    min.v[k] = value;
            }
    }
    BodyMeasures m;
    for (int k = 0; k < 3; ++k)
        m.centre.v[k] = (min.v[k] + max.v[k]) * 0.5f;
    m.width = max.v[0] - min.v[0];
    m.height = max.v[1] - min.v[1];
    m.length = max.v[2] - min.v[2];
    return m;
}

// [SECTION] Text

void AppendCentreAndShapes(std::string& text, const BodyMeasures& m, int count, ts_model** models)
{
    // The same centre is written for both the free and the attached position.
    const double cx = m.centre.v[0], cy = m.centre.v[1], cz = m.centre.v[2];
    text += platform::FormatC("%f, %f, %f\t\t\t// centre of mass position\n", cx, cy, cz);
    text += platform::FormatC("%f, %f, %f\t\t\t// centre of mass position when attached\n\n", cx,
                              cy, cz);
    text += platform::FormatC("%d\t\t\t\t\t// number of shapes\n", count);
    // Each model gives one polyhedron, including a later model with no vertices, which is written
    // with a point count of 0.
    for (int i = 0; i < count; ++i) {
        const ts_model* model = models[i];
        text += "\npolyhedron\n";
        text += platform::FormatC("%d\t\t\t\t\t// number of points\n", int(model->nvertices));
        for (int v = 0; v < model->nvertices; ++v) {
            const ts_vector3& p = model->vertices[v].p;
            text +=
                platform::FormatC("%f, %f, %f\n", double(p.v[0]), double(p.v[1]), double(p.v[2]));
        }
    }
}

// "\n" becomes CRLF.
std::string WithCrlf(const std::string& text)
{
    std::string out;
    // Reserves room for one added carriage return per 16 characters; the string grows past that
    // when needed.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool WriteText(const char* path, const std::string& text, std::string* error)
{
    // Empty text comes only from the texts' refusal, so it is reported as no model before the path
    // is looked at.
    if (text.empty()) {
        if (error != nullptr)
            *error = kNoModelToWrite;
        return false;
    }
    const std::string bytes = WithCrlf(text);
    // Clears the stored error first, so the line appended on failure describes this write only.
    platform::ClearFileError();
    // A null or empty path fails with the message quoting an empty name.
    if (path == nullptr || path[0] == '\0' ||
        !platform::WriteFileAtomic(platform::ResolvePath(path), bytes.data(), bytes.size())) {
        if (error != nullptr)
            *error = platform::FormatC(kCouldNotCreateFile, path != nullptr ? path : "") +
                     platform::LastFileErrorLine();
        return false;
    }
    return true;
}

size_t FileNameStart(const std::string& path)
{
    // Both separators count, so in "C:\acc/&05x" the name starts at the "&"; with no separator the
    // whole string is the name.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

// Up to two decimal digits at text[pos]; the number of digits read (0: none).
size_t ReadTwoDigits(const std::string& text, size_t pos, int* number)
{
    size_t n = 0;
    int value = 0;
    // Reads at most two digits: "123" gives 12 and returns 2. *number is left untouched when no
    // digit is found.
    while (n < 2 && pos + n < text.size() &&
           std::isdigit(static_cast<unsigned char>(text[pos + n]))) {
        value = value * 10 + (text[pos + n] - '0');
        ++n;
    }
    if (n > 0)
        *number = value;
    return n;
}

} // namespace

// [SECTION] Writers

std::string PhysicsShapeText(int count, ts_model** models)
{
    if (!ModelsCanBeWritten(count, models))
        return std::string();
    const BodyMeasures m = Measure(count, models);
    std::string text;
    AppendCentreAndShapes(text, m, count, models);
    text += platform::FormatC("\n%f, %f, %f\t\t\t\t// am width height and length\n",
                              double(m.width), double(m.height), double(m.length));
    return text;
}

std::string NonCarText(int number, int count, ts_model** models)
{
    if (!ModelsCanBeWritten(count, models))
        return std::string();
    const BodyMeasures m = Measure(count, models);
    // The product is a float; the division by the density is made in double and kept as a float.
    const float mass = float(double(m.width * m.height * m.length) / 0.064);
    std::string text = "101\t\t\t\t// version number\n\n";
    text += platform::FormatC("%d\t\t\t\t\t// non car number\n\n", number);
    AppendCentreAndShapes(text, m, count, models);
    text += platform::FormatC("\n%f, %f\t\t\t\t// mass unattached, mass attached\n", double(mass),
                              double(mass));
    text += platform::FormatC("%f, %f, %f\t\t\t\t// am width height and length\n", double(m.width),
                              double(m.height), double(m.length));
    text += "0\t\t\t\t\t\t// bend angle before snapping\n";
    text += "0\t\t\t\t\t\t// torque (KN m) needed to move object\n";
    text += "// Materials for shrapnel\n";
    text += "1\n";
    text += "M14.MAT\n\n";
    text += "// start of keyword data\n\n";
    text += "END\n";
    return text;
}

bool WritePhysicsShapeFile(const char* path, int count, ts_model** models, std::string* error)
{
    // An empty text from a refused model set makes WriteText fail without touching the file.
    return WriteText(path, PhysicsShapeText(count, models), error);
}

bool WriteNonCarFile(int number, const char* path, int count, ts_model** models, std::string* error)
{
    return WriteText(path, NonCarText(number, count, models), error);
}

// [SECTION] Names

std::string PhysicsShapeFilePath(const std::string& ascPath)
{
    return ReplaceFileExtension(ascPath.c_str(), ".txt");
}

bool ParseAccessoryPath(const std::string& kdfPath, AccessoryNames* names)
{
    const std::string base = ReplaceFileExtension(kdfPath.c_str(), "");
    // The "&" is searched for from the start of the file name, so one inside a folder name is
    // ignored.
    const size_t amp = base.find('&', FileNameStart(base));
    if (amp == std::string::npos)
        return false;
    int number = 0;
    const size_t digits = ReadTwoDigits(base, amp + 1, &number);
    if (digits == 0)
        return false;
    names->base = base;
    names->number = number;
    // For base "C:\acc\big&7lamp" the box path drops "&7", giving "C:\acc\biglamp_box.ASC", while
    // the text path drops only the "&", giving "C:\acc\big7lamp.txt". With "&123lamp" only 12 is
    // read and the box path keeps "3lamp".
    names->boxPath = base.substr(0, amp) + base.substr(amp + 1 + digits) + "_box.ASC";
    names->textPath = base.substr(0, amp) + base.substr(amp + 1) + ".txt";
    return true;
}

bool ParseNonCarNumber(const std::string& path, int* number)
{
    // Only the first two characters of the file name are looked at: "C:\nc\7box.txt" gives 7.
    return ReadTwoDigits(path, FileNameStart(path), number) > 0;
}

std::string AccessoryIdentifier(int number, const char* identifier)
{
    const char* old = identifier != nullptr ? identifier : "";
    // An identifier that is already marked is returned unchanged, so applying this twice adds only
    // one prefix.
    if (old[0] == '&')
        return old;
    // The %2d width is a minimum: 5 gives "& 5", 12 gives "&12" and 123 gives "&123".
    return platform::FormatC("&%2d", number) + old;
}
