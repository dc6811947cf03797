// Fixed-size records of binary data files decoded by plan: a descriptor is walked once into a
// short list of steps (byte copies, byte-swapped 16-, 32- and 64-bit words, fixed-point
// conversions, colours), neighbouring 32-bit words merged into one step, and every record of an
// array then runs the list over the bytes already read. The results are those of the generic
// member-by-member decoding, which stays for the rest (records with texts, single records).
#include "datafile_private.h"

#include <cstring>

namespace {

// Step kinds. Only kWord16, kWords32 and kFixed steps carry a count above one, because add_step
// merges only those three; the other kinds always decode a single value.
enum : uint8_t {
    kByte,      // one byte
    kWord16,    // count big-endian 16-bit words
    kWords32,   // count big-endian 32-bit words (integers, floats, float vectors)
    kWord64,    // a big-endian 64-bit word (double)
    kFixed,     // count 16.16 numbers from floats
    kFraction,  // a signed 1.15 fraction from a float
    kUFraction, // an unsigned 0.16 fraction from a float
    kColour,    // three bytes into the low 24 bits, the top byte kept
};

// Builds the value from the two file bytes with shifts, so it gives the same result whatever the
// host's byte order.
uint16_t be16(const uint8_t* p)
{
    return (uint16_t)(p[0] << 8 | p[1]);
}

// memcpy reads the four bytes at any alignment, so p may point anywhere in the read buffer; the
// unconditional swap then turns file order into the value, e.g. bytes 00 00 00 12 give 18 on a
// little-endian host.
uint32_t be32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}

// Takes the four bytes as a float's bits, scales by one and saturates through df_double_to_i32,
// e.g. 1.5 with DF_FIXED_ONE gives 98304, and -0.5 with DF_FIXED_FRACTION_ONE gives -16384.
int32_t fixed_of(const uint8_t* p, double one)
{
    const uint32_t bits = be32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return df_double_to_i32((double)f * one);
}

// Extends the last step instead of adding one when it has the same kind and ends exactly where the
// new words begin, both in the file and in memory. For example, int32 members at wire 0/4 and mem
// 0/4 become one step of count 2, but mem 0/8 (padding between) stays two steps. A merge needs no
// slot, so false comes only when all 64 steps are used and no merge applies.
bool add_step(df_record_plan* plan, uint8_t kind, uint32_t count, uint32_t wire, uint32_t mem)
{
    const uint32_t width = kind == kWord16 ? 2 : 4;
    if (plan->nsteps > 0 && (kind == kWords32 || kind == kFixed || kind == kWord16)) {
        df_record_step& last = plan->steps[plan->nsteps - 1];
        if (last.kind == kind && last.wire + width * last.count == wire &&
            last.mem + width * last.count == mem) {
            last.count += count;
            return true;
        }
    }
    if (plan->nsteps == DF_RECORD_PLAN_STEPS)
        return false;
    plan->steps[plan->nsteps++] = df_record_step{kind, count, wire, mem};
    return true;
}

// Walks a descriptor in member order; wire is the packed running offset in plan->wire_bytes, mem
// is mem_base plus the member's offset, so nested members land at the offsets relative to their
// enclosing member. Nesting deeper than eight levels fails the plan.
bool add_struct(ts_datafile* df, const ts_file_struct* desc, uint32_t mem_base,
                df_record_plan* plan, int depth)
{
    if (depth > 8)
        return false;
    for (uint32_t i = 0; i < desc->nmembers; i++) {
        const ts_file_struct_member& member = desc->members[i];
        const uint32_t mem = mem_base + member.offset;
        const uint32_t wire = plan->wire_bytes;
        // An unknown scalar type maps to -1, which reaches the default case and fails the plan.
        const int type = df_member_type_mapped(df, member.type);
        uint8_t kind;
        uint32_t count = 1, bytes;
        switch (type) {
        case FSM_STRUCT:
            // The nested call has already added its steps and advanced wire_bytes, so continue
            // skips both for this member.
            if (!add_struct(df, (const ts_file_struct*)member.extra, mem, plan, depth + 1))
                return false;
            continue;
        case FSM_INT_8:
        case FSM_UINT_8:
        case FSM_ENUM_8:
            kind = kByte;
            bytes = 1;
            break;
        case FSM_INT_16:
        case FSM_UINT_16:
        case FSM_ENUM_16:
        case FSM_ANGLE:
            kind = kWord16;
            bytes = 2;
            break;
        case FSM_INT_32:
        case FSM_UINT_32:
        case FSM_ENUM_32:
        case FSM_FLOAT:
        case FSM_FLOAT_FRACTION:
        case FSM_FLOAT_UFRACTION:
            kind = kWords32;
            bytes = 4;
            break;
        case FSM_FLOAT_VECTOR2:
        case FSM_FLOAT_VECTOR3:
        case FSM_FLOAT_VECTOR4:
            kind = kWords32;
            count = type == FSM_FLOAT_VECTOR2 ? 2 : type == FSM_FLOAT_VECTOR3 ? 3 : 4;
            bytes = 4 * count;
            break;
        case FSM_DOUBLE:
            kind = kWord64;
            bytes = 8;
            break;
        case FSM_FIXED:
            kind = kFixed;
            bytes = 4;
            break;
        case FSM_FIXED_VECTOR2:
        case FSM_FIXED_VECTOR3:
        case FSM_FIXED_VECTOR4:
            kind = kFixed;
            count = type == FSM_FIXED_VECTOR2 ? 2 : type == FSM_FIXED_VECTOR3 ? 3 : 4;
            bytes = 4 * count;
            break;
        case FSM_FIXED_FRACTION:
            kind = kFraction;
            bytes = 4;
            break;
        case FSM_FIXED_UFRACTION:
            kind = kUFraction;
            bytes = 4;
            break;
        // Three bytes in the file, but the decode reads and writes four bytes in memory.
        case FSM_COLOUR:
            kind = kColour;
            bytes = 3;
            break;
        default: // texts and anything unknown: not a fixed record
            return false;
        }
        if (!add_step(plan, kind, count, wire, mem))
            return false;
        plan->wire_bytes += bytes;
    }
    return true;
}

} // namespace

// Resets the plan before walking, so a failed plan holds only partial steps and the caller must
// fall back to generic decoding. It also fails for a NULL descriptor and for one with no bytes in
// the file, such as only empty nested structs.
bool df_record_plan_make(ts_datafile* df, const ts_file_struct* desc, df_record_plan* plan)
{
    plan->nsteps = 0;
    plan->wire_bytes = 0;
    return desc != NULL && add_struct(df, desc, 0, plan, 0) && plan->wire_bytes > 0;
}

// in must hold plan->wire_bytes bytes. Only the bytes at each step's mem offset are written;
// padding between members is left as it was.
void df_record_plan_decode(const df_record_plan* plan, const uint8_t* in, void* record)
{
    uint8_t* base = (uint8_t*)record;
    for (uint32_t s = 0; s < plan->nsteps; s++) {
        const df_record_step& step = plan->steps[s];
        const uint8_t* p = in + step.wire;
        uint8_t* m = base + step.mem;
        switch (step.kind) {
        case kByte:
            *m = *p;
            break;
        case kWord16:
            for (uint32_t k = 0; k < step.count; k++) {
                const uint16_t v = be16(p + 2 * k);
                std::memcpy(m + 2 * k, &v, 2);
            }
            break;
        case kWords32:
            for (uint32_t k = 0; k < step.count; k++) {
                const uint32_t v = be32(p + 4 * k);
                std::memcpy(m + 4 * k, &v, 4);
            }
            break;
        case kWord64: {
            // The high word comes first in the file, so the first four bytes form the upper half.
            const uint64_t v = (uint64_t)be32(p) << 32 | be32(p + 4);
            std::memcpy(m, &v, 8);
            break;
        }
        case kFixed:
            for (uint32_t k = 0; k < step.count; k++) {
                const int32_t v = fixed_of(p + 4 * k, DF_FIXED_ONE);
                std::memcpy(m + 4 * k, &v, 4);
            }
            break;
        case kFraction:
        case kUFraction: {
            const uint16_t v = (uint16_t)fixed_of(
                p, step.kind == kFraction ? DF_FIXED_FRACTION_ONE : DF_FIXED_UFRACTION_ONE);
            std::memcpy(m, &v, 2);
            break;
        }
        // The existing top byte is kept, so the record must already hold it before decoding, e.g.
        // old 0xAA000000 with bytes 11 22 33 gives 0xAA112233.
        default: { // kColour
            uint32_t old;
            std::memcpy(&old, m, 4);
            const uint32_t v =
                (old & 0xFF000000u) | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
            std::memcpy(m, &v, 4);
            break;
        }
        }
    }
}

namespace {

// count 32-bit (W = 4) or 16-bit (W = 2) words of each of n records, swapped.
template <int W, int C>
void swap_words(const uint8_t* p, size_t wire, uint8_t* m, size_t stride, size_t n, uint32_t count)
{
    // For C of 1 to 4 the inner count is a compile-time constant and the loop can unroll; C of 0
    // uses the runtime count.
    const uint32_t c = C > 0 ? (uint32_t)C : count;
    for (size_t r = 0; r < n; r++, p += wire, m += stride)
        for (uint32_t k = 0; k < c; k++) {
            if (W == 4) {
                const uint32_t v = be32(p + 4 * k);
                std::memcpy(m + 4 * k, &v, 4);
            } else {
                const uint16_t v = be16(p + 2 * k);
                std::memcpy(m + 2 * k, &v, 2);
            }
        }
}

// Picks a fixed-count instance for the counts that single members and short vectors produce, and
// the general one for longer merged runs.
template <int W>
void swap_words_any(const uint8_t* p, size_t wire, uint8_t* m, size_t stride, size_t n,
                    uint32_t count)
{
    switch (count) {
    case 1:
        swap_words<W, 1>(p, wire, m, stride, n, count);
        break;
    case 2:
        swap_words<W, 2>(p, wire, m, stride, n, count);
        break;
    case 3:
        swap_words<W, 3>(p, wire, m, stride, n, count);
        break;
    case 4:
        swap_words<W, 4>(p, wire, m, stride, n, count);
        break;
    default:
        swap_words<W, 0>(p, wire, m, stride, n, count);
        break;
    }
}

} // namespace

// Records are read wire_bytes apart and written stride bytes apart. Steps form the outer loop, so
// all records run one step before the next step starts.
void df_record_plan_decode_many(const df_record_plan* plan, const uint8_t* in, size_t n,
                                void* records, size_t stride)
{
    // Step by step over all records: the common steps are tight loops of loads, swaps and stores.
    const size_t wire = plan->wire_bytes;
    for (uint32_t s = 0; s < plan->nsteps; s++) {
        const df_record_step& step = plan->steps[s];
        const uint8_t* p = in + step.wire;
        uint8_t* m = (uint8_t*)records + step.mem;
        if (step.kind == kWords32) {
            swap_words_any<4>(p, wire, m, stride, n, step.count);
        } else if (step.kind == kWord16) {
            swap_words_any<2>(p, wire, m, stride, n, step.count);
        } else if (step.kind == kByte) {
            for (size_t r = 0; r < n; r++, p += wire, m += stride)
                *m = *p;
        } else {
            // Other kinds reuse the single-record decoder through a one-step plan; only steps[0]
            // is set, and nsteps of 1 keeps the rest unread.
            df_record_plan one;
            one.nsteps = 1;
            one.wire_bytes = plan->wire_bytes;
            one.steps[0] = step;
            for (size_t r = 0; r < n; r++)
                df_record_plan_decode(&one, in + r * wire, (uint8_t*)records + r * stride);
        }
    }
}
