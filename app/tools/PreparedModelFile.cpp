// The writer of prepared models (see the header and PreparedModelFormat.h).
#include "app/tools/PreparedModelFile.h"

#include "app/tools/PreparedModelFormat.h"
#include "platform/AtomicFile.h"
#include "platform/FileErrors.h"
#include "platform/Paths.h"

#include <cctype>
#include <cstring>

namespace {

// Appends values to the caller's vector, low byte first, as the prepared-model file lays them out.
// The writer holds only the pointer, so the vector must outlive it.
class ByteWriter
{
public:
    explicit ByteWriter(std::vector<uint8_t>* out) : m_out(out) {}

    void U16(uint16_t value)
    {
        m_out->push_back(uint8_t(value));
        m_out->push_back(uint8_t(value >> 8));
    }
    void U32(uint32_t value)
    {
        // Shifts 0, 8, 16 and 24 write 0x11223344 as the bytes 44 33 22 11.
        for (int shift = 0; shift < 32; shift += 8)
            m_out->push_back(uint8_t(value >> shift));
    }
    void F32(float value)
    {
        uint32_t bits;
        // Copies the float's bits unchanged into an integer, so the file holds the exact float and
        // not a converted number.
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    // Raw bytes with no length prefix; callers write the length themselves.
    void Bytes(const char* data, size_t size) { m_out->insert(m_out->end(), data, data + size); }

private:
    std::vector<uint8_t>* m_out;
};

void WriteVector(ByteWriter& w, const float* v, int n)
{
    for (int k = 0; k < n; ++k)
        w.F32(v[k]);
}

void WriteModel(ByteWriter& w, const ts_model& model)
{
    // A null identifier is written as length 0 followed by a single zero byte.
    const char* name = model.identifier != nullptr ? model.identifier : "";
    const size_t length = std::strlen(name);
    w.U32(uint32_t(length));
    // The length + 1 bytes include the terminating zero, which the format places after the
    // identifier.
    w.Bytes(name, length + 1);
    WriteVector(w, model.pivot.v, 3);
    w.F32(model.radius);
    WriteVector(w, model.bounds.min.v, 3);
    WriteVector(w, model.bounds.max.v, 3);
    w.U16(model.nfaces);
    w.U16(model.nvertices);
    // WriteModel reads prepared without checking it; EncodePreparedModels has rejected any model
    // whose prepared is null before calling here.
    const auto* prepared = static_cast<const v11model*>(model.prepared);
    w.U16(prepared->ngroups);
    for (uint16_t g = 0; g < prepared->ngroups; ++g) {
        const v11group& group = prepared->groups[g];
        w.U16(group.nfaces);
        // Each face is three vertex indices, three edge indices and four plane floats, 28 bytes
        // (kTadFaceBytes).
        for (uint16_t f = 0; f < group.nfaces; ++f) {
            const v11face& face = group.faces[f];
            for (uint16_t v : face.vertices)
                w.U16(v);
            for (uint16_t e : face.edges)
                w.U16(e);
            WriteVector(w, face.eqn.v, 4);
        }
        w.U16(group.nvertices);
        // Each vertex is eight floats, 32 bytes (kTadVertexBytes).
        for (uint16_t v = 0; v < group.nvertices; ++v) {
            const v11vertex& vertex = group.vertices[v];
            WriteVector(w, vertex.p.v, 3);
            WriteVector(w, vertex.map.v, 2);
            WriteVector(w, vertex.n.v, 3);
        }
    }
}

} // namespace

std::string PreparedModelFileName(const std::string& modelFileName)
{
    // For "models/car.dat", the name becomes "CAR.DAT", then "CAR.TAD", and the result is the
    // resolved "models/CAR.TAD". Only the first ".DAT" is replaced: "a.dat.bak" gives "A.TAD.BAK".
    std::string file = platform::FileNameOf(modelFileName);
    for (char& c : file)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const size_t at = file.find(kTadModelExtension);
    if (at == std::string::npos)
        return std::string();
    file.replace(at, std::strlen(kTadModelExtension), kTadExtension);
    // Only the file's own name changes case: the folder is named as it stands on disk.
    const std::string folder = platform::FolderOf(modelFileName);
    // A bare file name comes back as it is, without being resolved.
    if (folder.empty())
        return file;
    // A root folder is joined without a doubled slash.
    return platform::ResolvePath(folder == "/" ? "/" + file : folder + "/" + file);
}

bool EncodePreparedModels(ts_model* const* models, uint32_t count, std::vector<uint8_t>* out,
                          uint32_t* failed)
{
    // Every model is checked before any byte is written, so a failure leaves out unchanged. With
    // count 0 nothing is checked, and the file is just a zero count.
    for (uint32_t i = 0; i < count; ++i) {
        if (models == nullptr || models[i] == nullptr || models[i]->prepared == nullptr) {
            if (failed != nullptr)
                *failed = i;
            return false;
        }
    }
    std::vector<uint8_t> bytes;
    ByteWriter w(&bytes);
    w.U32(count);
    for (uint32_t i = 0; i < count; ++i)
        WriteModel(w, *models[i]);
    *out = std::move(bytes);
    return true;
}

PreparedModelsResult SavePreparedModels(const std::string& modelFileName, ts_model* const* models,
                                        uint32_t count, std::string* message)
{
    std::string text;
    PreparedModelsResult result = PreparedModelsResult::Written;
    const std::string target = PreparedModelFileName(modelFileName);
    std::vector<uint8_t> bytes;
    // failed stays 0 when models itself is null, so the message below then names "(none)".
    uint32_t failed = 0;
    if (target.empty()) {
        result = PreparedModelsResult::NoModelName;
        text = "No prepared models written: \"" + modelFileName + "\" is not a .DAT file name.";
    } else if (!EncodePreparedModels(models, count, &bytes, &failed)) {
        result = PreparedModelsResult::NotPrepared;
        const ts_model* m = models != nullptr ? models[failed] : nullptr;
        const char* name = m != nullptr && m->identifier != nullptr ? m->identifier : "(none)";
        text = std::string("Model \"") + name + "\" has no prepared data: \"" + target +
               "\" was not written.";
    } else {
        // Clears any earlier error so that LastFileErrorLine reports the reason for this write.
        platform::ClearFileError();
        if (!platform::WriteFileAtomic(target, bytes.data(), bytes.size())) {
            result = PreparedModelsResult::WriteFailed;
            text = "Could not write \"" + target + "\"." + platform::LastFileErrorLine();
        }
    }
    // The message is written even on success, when it is empty, so a caller's old text does not
    // stay.
    if (message != nullptr)
        *message = text;
    return result;
}
