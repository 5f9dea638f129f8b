/*
 * Wraps libjpeg, opened at run time with dlopen only while a TJpegHold lives, behind functions
 * that decode a picture, read its stored size and encode one. The first hold opens the library and
 * fills the Jpeg table of function pointers under LibraryLock; the last hold to end clears the
 * table and closes the library. DecodeJpeg, JpegPictureSize and EncodeJpeg each take a hold for
 * their own length. Every libjpeg session runs in a frame whose error manager turns library
 * errors, chosen warnings and too many scans into a longjmp to that frame's setjmp, which copies
 * the message out; the public function then throws it.
 */
#include "render/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <mutex>

#include <dlfcn.h>
#include <jpeglib.h>
#include <jerror.h>

namespace {

// ---- The library, loaded while held ----------------------------------------

// clang-format off
#define JPEG_FUNCTIONS(X)                                                                           \
    X(jpeg_std_error)                                                                               \
    X(jpeg_CreateDecompress) X(jpeg_destroy_decompress) X(jpeg_mem_src) X(jpeg_read_header)         \
    X(jpeg_calc_output_dimensions) X(jpeg_start_decompress) X(jpeg_read_scanlines)                  \
    X(jpeg_finish_decompress)                                                                       \
    X(jpeg_CreateCompress) X(jpeg_destroy_compress) X(jpeg_mem_dest) X(jpeg_set_defaults)           \
    X(jpeg_set_quality) X(jpeg_start_compress) X(jpeg_write_scanlines) X(jpeg_finish_compress)
// clang-format on

struct TJpegApi {
// One field per name, typed as a pointer to the declaration in jpeglib.h, so a call with the wrong
// arguments does not compile.
#define JPEG_POINTER(name) decltype(&::name) name = nullptr;
    JPEG_FUNCTIONS(JPEG_POINTER)
#undef JPEG_POINTER
};

std::mutex LibraryLock;  // guards Holds, Library and Jpeg's filling and emptying
// Number of TJpegHold objects alive now.
int Holds = 0;
void* Library = nullptr;
// Read only when the first hold opens the library, so a change takes effect at the next opening.
std::string LibraryFile = JpegLibraryName;
// Read without the lock by a holder: it is filled before the first hold
// returns and emptied only after the last one ends.
TJpegApi Jpeg;

}  // namespace

TJpegHold::TJpegHold() {
    const std::lock_guard<std::mutex> guard(LibraryLock);
    if (Holds == 0) {
        // RTLD_NOW resolves every symbol at once, and RTLD_LOCAL keeps them out of the global
        // symbol namespace. A single missing function fails the whole load.
        Library = dlopen(LibraryFile.c_str(), RTLD_NOW | RTLD_LOCAL);
        bool complete = Library != nullptr;
        if (complete) {
#define JPEG_FIND(name)                                                     \
    Jpeg.name = reinterpret_cast<decltype(&::name)>(dlsym(Library, #name)); \
    complete = complete && Jpeg.name;
            JPEG_FUNCTIONS(JPEG_FIND)
#undef JPEG_FIND
        }
        if (!complete) {
            // Holds is not raised on failure, so the next hold tries to open the library again.
            if (Library) dlclose(Library);
            Library = nullptr;
            Jpeg = {};
            throw EJpegError("the JPEG library " + LibraryFile + " cannot be loaded");
        }
    }
    ++Holds;
}

void SetJpegLibrary(const std::string& fileName) {
    const std::lock_guard<std::mutex> guard(LibraryLock);
    LibraryFile = fileName.empty() ? std::string(JpegLibraryName) : fileName;
}

TJpegHold::~TJpegHold() {
    const std::lock_guard<std::mutex> guard(LibraryLock);
    if (--Holds > 0) return;
    // The table is cleared before dlclose, so no pointer into unmapped code stays behind.
    Jpeg = {};
    dlclose(Library);
    Library = nullptr;
}

namespace {

// libjpeg's default handler calls exit() and prints to stderr; ours jumps back
// with the message and stays quiet.
struct TJpegErrorManager {
    // Pub comes first, so the jpeg_error_mgr pointer libjpeg hands back can be cast to the whole
    // manager.
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    bool TolerateWarnings;
};

void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<TJpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->Message);
    std::longjmp(err->Jump, 1);
}

void JpegQuiet(j_common_ptr) {}

// A warning means corrupt or truncated data; a picture drawn from such data
// would show grey blocks, so it counts as a fault. Where the caller tolerates
// damage, only a picture cut short still does: its lower part would be grey.
void JpegWarningIsFault(j_common_ptr cinfo, int msgLevel) {
    // Level -1 is a warning; levels 0 and above are trace messages and are ignored.
    if (msgLevel >= 0) return;
    const auto* err = reinterpret_cast<const TJpegErrorManager*>(cinfo->err);
    if (err->TolerateWarnings && cinfo->err->msg_code != JWRN_JPEG_EOF) return;
    JpegErrorExit(cinfo);
}

// A progressive stream with thousands of tiny scans takes minutes to decode.
constexpr int MaxScans = 500;

// Called by libjpeg during decoding; input_scan_number counts the scans read so far.
void JpegLimitScans(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > MaxScans) {
        auto* err = reinterpret_cast<TJpegErrorManager*>(cinfo->err);
        std::snprintf(err->Message, sizeof err->Message, "more than %d scans", MaxScans);
        std::longjmp(err->Jump, 1);
    }
}

void InstallErrorManager(TJpegErrorManager& err, jpeg_common_struct& cinfo) {
    // jpeg_std_error fills in the defaults first, then three handlers are replaced. Warnings count
    // as faults until the caller says otherwise.
    cinfo.err = Jpeg.jpeg_std_error(&err.Pub);
    err.Pub.error_exit = JpegErrorExit;
    err.Pub.output_message = JpegQuiet;
    err.Pub.emit_message = JpegWarningIsFault;
    err.Message[0] = '\0';
    err.TolerateWarnings = false;
}

enum class TDecodeResult { Done, Fault, TooLarge };

// The smallest of 1/8, 1/4 and 1/2 that keeps the shorter side at least
// minSide long; 1 when none does.
unsigned ScaleDenominator(JDIMENSION width, JDIMENSION height, int minSide) {
    // Rounds up as libjpeg does for scaled sides. For 1000 x 600 with minSide 100: 600 / 8 gives
    // 75, too short, while 600 / 4 gives 150, so the result is 4.
    const JDIMENSION shorter = std::min(width, height);
    for (unsigned denom : {8u, 4u, 2u})
        if ((shorter + denom - 1) / denom >= static_cast<JDIMENSION>(minSide)) return denom;
    return 1;
}

// Adobe writes CMYK inverted; this is the usual naive conversion.
QRgb CmykToRgb(const JSAMPLE* p) {
    const int k = p[3];
    // For example C 200 with K 128 gives a red of 100.
    return qRgb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
}

// No object with a destructor lives in this frame, so longjmp is safe here.
TDecodeResult DecodeInto(const QByteArray& data, const TJpegDecodeOptions& options, QImage& image,
                         char* fault) {
    jpeg_decompress_struct cinfo;
    TJpegErrorManager err;
    jpeg_progress_mgr progress;
    // Zeroed so that the jump handler can call jpeg_destroy_decompress even if the jump comes
    // before jpeg_CreateDecompress has allocated anything.
    std::memset(&cinfo, 0, sizeof cinfo);
    InstallErrorManager(err, *reinterpret_cast<jpeg_common_struct*>(&cinfo));
    err.TolerateWarnings = options.TolerateWarnings;
    if (setjmp(err.Jump)) {
        std::memcpy(fault, err.Message, JMSG_LENGTH_MAX);
        Jpeg.jpeg_destroy_decompress(&cinfo);
        return TDecodeResult::Fault;
    }
    Jpeg.jpeg_CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
    // Set after jpeg_CreateDecompress, which clears the struct apart from its error manager.
    progress.progress_monitor = JpegLimitScans;
    cinfo.progress = &progress;
    Jpeg.jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                      static_cast<unsigned long>(data.size()));
    Jpeg.jpeg_read_header(&cinfo, TRUE);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // JCS_EXT_BGRA, a libjpeg-turbo extension, writes bytes B, G, R and A with A at 0xFF. On a
    // little-endian machine that is the layout of Format_RGB32, so rows decode straight into the
    // image.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    if (options.MinScaledSide > 0) {
        cinfo.scale_num = 1;
        cinfo.scale_denom = ScaleDenominator(cinfo.image_width, cinfo.image_height, options.MinScaledSide);
    }
    Jpeg.jpeg_calc_output_dimensions(&cinfo);
    // The stored size is checked against the caller's limit and the decoded size against
    // JpegMaxPixels, both before any picture memory is taken. A 10000 x 8000 photo fits
    // JpegMaxPhotoPixels, and decoded at 1/4 it is 2500 x 2000, within the second limit.
    if (static_cast<qint64>(cinfo.image_width) * cinfo.image_height > options.MaxPixels ||
        static_cast<qint64>(cinfo.output_width) * cinfo.output_height > JpegMaxPixels) {
        std::snprintf(fault, JMSG_LENGTH_MAX, "the picture is too large (%u x %u pixels)", cinfo.image_width,
                      cinfo.image_height);
        Jpeg.jpeg_destroy_decompress(&cinfo);
        return TDecodeResult::TooLarge;
    }
    Jpeg.jpeg_start_decompress(&cinfo);
    image = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                   QImage::Format_RGB32);
    // A null image means the pixels could not be allocated.
    if (image.isNull()) {
        std::snprintf(fault, JMSG_LENGTH_MAX, "not enough memory for the picture");
        Jpeg.jpeg_destroy_decompress(&cinfo);
        return TDecodeResult::Fault;
    }
    JSAMPLE* cmykRow = nullptr;
    // Taken from libjpeg's image pool, which is freed with the decompressor, so nothing in this
    // frame needs a destructor.
    if (cmyk)
        cmykRow = static_cast<JSAMPLE*>((*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                                  JPOOL_IMAGE, cinfo.output_width * 4));
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW row = cmyk ? cmykRow : image.scanLine(y);
        Jpeg.jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmyk) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x) out[x] = CmykToRgb(cmykRow + 4 * x);
        }
    }
    // Finishing can still meet damage or warnings, which jump back like any other fault.
    Jpeg.jpeg_finish_decompress(&cinfo);
    Jpeg.jpeg_destroy_decompress(&cinfo);
    return TDecodeResult::Done;
}

// Reads only the header; no object with a destructor lives in this frame.
bool ReadSizeInto(const QByteArray& data, JDIMENSION& width, JDIMENSION& height, char* fault) {
    jpeg_decompress_struct cinfo;
    TJpegErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);
    InstallErrorManager(err, *reinterpret_cast<jpeg_common_struct*>(&cinfo));
    // Damage that decoding may or may not forgive is not the header's to judge.
    err.TolerateWarnings = true;
    if (setjmp(err.Jump)) {
        std::memcpy(fault, err.Message, JMSG_LENGTH_MAX);
        Jpeg.jpeg_destroy_decompress(&cinfo);
        return false;
    }
    Jpeg.jpeg_CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
    Jpeg.jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                      static_cast<unsigned long>(data.size()));
    Jpeg.jpeg_read_header(&cinfo, TRUE);
    // The stored size, since no scaling is set here.
    width = cinfo.image_width;
    height = cinfo.image_height;
    Jpeg.jpeg_destroy_decompress(&cinfo);
    return true;
}

bool EncodeInto(const QImage& rgb, int quality, unsigned char** buffer, unsigned long* size, char* fault) {
    jpeg_compress_struct cinfo;
    TJpegErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);
    InstallErrorManager(err, *reinterpret_cast<jpeg_common_struct*>(&cinfo));
    // The buffer jpeg_mem_dest may have allocated before a fault is left for EncodeJpeg to free.
    if (setjmp(err.Jump)) {
        std::memcpy(fault, err.Message, JMSG_LENGTH_MAX);
        Jpeg.jpeg_destroy_compress(&cinfo);
        return false;
    }
    Jpeg.jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
    Jpeg.jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults depends on in_color_space, so that is set first. The sampling factors are
    // overridden afterwards, because jpeg_set_defaults resets them.
    Jpeg.jpeg_set_defaults(&cinfo);
    Jpeg.jpeg_set_quality(&cinfo, quality, TRUE);
    // Full colour resolution: 4:2:0 smears the sharp edges of small tiles.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    // TRUE writes every table, so the output stands alone.
    Jpeg.jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        Jpeg.jpeg_write_scanlines(&cinfo, &row, 1);
    }
    Jpeg.jpeg_finish_compress(&cinfo);
    Jpeg.jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data, const TJpegDecodeOptions& options) {
    // Empty data fail before the library is loaded at all.
    if (data.isEmpty()) throw EJpegError("the picture is empty");
    const TJpegHold hold;
    QImage image;
    char fault[JMSG_LENGTH_MAX] = {};
    switch (DecodeInto(data, options, image, fault)) {
    case TDecodeResult::Done: return image;
    // Thrown as the subclass so that callers can tell a size refusal from damage.
    case TDecodeResult::TooLarge: throw EJpegTooLarge(fault);
    case TDecodeResult::Fault: break;
    }
    throw EJpegError(fault);
}

QSize JpegPictureSize(const QByteArray& data) {
    if (data.isEmpty()) throw EJpegError("the picture is empty");
    const TJpegHold hold;
    JDIMENSION width = 0, height = 0;
    char fault[JMSG_LENGTH_MAX] = {};
    if (!ReadSizeInto(data, width, height, fault)) throw EJpegError(fault);
    // libjpeg refuses sides above 65500, so both fit an int.
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

QByteArray EncodeJpeg(const QImage& image, int quality) {
    if (image.isNull()) throw EJpegError("there is no picture to encode");
    // Three bytes per pixel, matching input_components 3 and JCS_RGB.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const TJpegHold hold;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char fault[JMSG_LENGTH_MAX] = {};
    const bool ok = EncodeInto(rgb, quality, &buffer, &size, fault);
    QByteArray out;
    if (ok) out = QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    // Runs on both paths, including a fault after part of the buffer was written.
    std::free(buffer);  // jpeg_mem_dest allocates with malloc
    if (!ok) throw EJpegError(fault);
    return out;
}
