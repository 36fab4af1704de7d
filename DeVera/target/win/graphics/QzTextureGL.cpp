#include "graphics/QzTextureGL.h"

#include <algorithm>
#include <cstdio>

#include "QzFileManager.h"
#include "QzMemoryManager.h"
#include "graphics/DDSLoader.h"
#include "graphics/QzImageFileDecoder.h"
#include "graphics/TGALoader.h"
#include "mox/DebugTrace.h"

namespace QZW::Win {

namespace {

// Restores the texture bound on the active unit when it goes: making a texture leaves the
// renderer's bindings as they were.
class BindingKeeper {
public:
    BindingKeeper() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_bound); }
    ~BindingKeeper() { glBindTexture(GL_TEXTURE_2D, GLuint(m_bound)); }
    BindingKeeper(const BindingKeeper&) = delete;
    BindingKeeper& operator=(const BindingKeeper&) = delete;

private:
    GLint m_bound = 0;
};

// The fatal checks of the loaders: source name and the line of each failure.
constexpr char kSourceName[] = "QzTextureGL";
constexpr int kFileMissingLine = 344;
constexpr int kFileLoadErrorLine = 364;
constexpr int kMemoryLoadErrorLine = 394;

// Alignment of the image files read through the file manager.
constexpr int kFileAlignment = 8;

[[noreturn]] void LoadFailed(const std::string& name, int line) {
    DebugTrace("Texture Load Error!! [%s]", name.c_str());
    DebugAssertFail(kSourceName, line);
}

// Uploads every level of the first surface. Uncompressed levels go up as stored, by their
// component count.
void UploadDdsLevels(const DDSDescriptor& d) {
    int w = d.width;
    int h = d.height;
    const char* compressed = DDSLoader::CompressedFormatName(d.format);
    if (compressed != nullptr) {
        std::printf("%s\n", compressed);
        std::fflush(stdout);
    }
    GLenum pixelFormat = GL_LUMINANCE;
    if (compressed == nullptr) {
        if (d.components == 3) {
            pixelFormat = GL_RGB;
        } else if (d.components == 4) {
            pixelFormat = GL_RGBA;
        } else if (d.components != 1) {
            std::fputs("ERROR: Unknown pixel type\n", stdout);
            std::fflush(stdout);
        }
    }
    const GLenum compressedFormat = GLenum(CQzTextureGL::GLFormatOf(d.format).internalFormat);
    const bool packed = compressed == nullptr && pixelFormat != GL_RGBA;
    if (packed) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 0; level < d.mipmaps; ++level) {
        const std::uint8_t* data = d.bytes + d.levelOffset[0][level];
        if (compressed != nullptr) {
            glCompressedTexImage2D(GL_TEXTURE_2D, level, compressedFormat, w, h, 0,
                                   GLsizei(d.levelSize[0][level]), data);
        } else {
            glTexImage2D(GL_TEXTURE_2D, level, d.components, w, h, 0, pixelFormat, GL_UNSIGNED_BYTE, data);
        }
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    if (packed) glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace

CQzTextureGL::CQzTextureGL(const std::string& name, int width, int height)
    : m_width(width), m_height(height), m_name(name) {}

CQzTextureGL::~CQzTextureGL() {
    if (m_id != 0) {
        glDeleteTextures(1, &m_id);
    }
}

void CQzTextureGL::Generate() { glGenTextures(1, &m_id); }

void CQzTextureGL::Bind() { glBindTexture(GL_TEXTURE_2D, m_id); }

void CQzTextureGL::Unbind() { glBindTexture(GL_TEXTURE_2D, 0); }

void CQzTextureGL::SetWrap(int repeat) {
    Bind();
    const GLint mode = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

void CQzTextureGL::SetFilter(int linearMin, int linearMag) {
    Bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linearMin ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
}

void CQzTextureGL::SetParameters(GLint minFilter, GLint magFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

std::string CQzTextureGL::Extension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

CQzTextureGL::GLFormat CQzTextureGL::GLFormatOf(QzPixelFormat format) {
    switch (format) {
        case QzPixelFormat::kAlpha: return {GL_ALPHA, GL_ALPHA8};
        case QzPixelFormat::kLuminance: return {GL_LUMINANCE, GL_LUMINANCE};
        case QzPixelFormat::kRGB: return {GL_RGB, GL_RGB};
        case QzPixelFormat::kRGBA: return {GL_RGBA, GL_RGBA};
        case QzPixelFormat::kBGR: return {GL_BGR, GL_RGB};
        case QzPixelFormat::kBGRA: return {GL_BGRA, GL_RGBA};
        case QzPixelFormat::kDXT1: return {GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT};
        case QzPixelFormat::kDXT3: return {GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT};
        case QzPixelFormat::kDXT5: return {GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};
        case QzPixelFormat::kNone: break;
    }
    return {GL_NONE, GL_NONE};
}

CQzTextureGL* CQzTextureGL::ReadFile(const std::string& path, bool* missing) {
    const std::string ext = Extension(path);
    if (ext == "bmp" || ext == "png") {
        return CreateFromImageFile(path);
    }
    int size = 0;
    void* data = GetStaticFileManager()->LoadFile(path, &size, kFileAlignment);
    if (data == nullptr) {
        if (missing != nullptr) *missing = true;
        return nullptr;
    }
    CQzTextureGL* texture = ReadMemory(path, data, std::size_t(size));
    MemManFree(data);
    return texture;
}

CQzTextureGL* CQzTextureGL::ReadMemory(const std::string& name, const void* bytes, std::size_t size) {
    const std::string ext = Extension(name);
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    if (ext == "tga") {
        return CreateFromTGA(data, size, name);
    }
    if (ext == "dds") {
        return CreateFromDDS(data, size, name);
    }
    return nullptr;
}

IQzTexture* CQzTextureGL::CreateFromFile(const std::string& path) {
    bool missing = false;
    CQzTextureGL* texture = ReadFile(path, &missing);
    if (missing) {
        DebugAssertFail(kSourceName, kFileMissingLine);
    }
    if (texture == nullptr) {
        LoadFailed(path, kFileLoadErrorLine);
    }
    return texture;
}

IQzTexture* CQzTextureGL::CreateFromMemory(const std::string& name, const void* bytes, std::size_t size) {
    CQzTextureGL* texture = ReadMemory(name, bytes, size);
    if (texture == nullptr) {
        LoadFailed(name, kMemoryLoadErrorLine);
    }
    return texture;
}

CQzTextureGL* CQzTextureGL::CreateForFrameBuffer(int width, int height) {
    const BindingKeeper keep;
    auto* texture = new CQzTextureGL("__", width, height);
    texture->Generate();
    DebugTrace("CQzTextureGL::CreateForFrameBuffer %d %dx%d\n", int(texture->m_id), width, height);
    texture->Bind();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    texture->SetParameters(GL_LINEAR, GL_LINEAR);
    return texture;
}

CQzTextureGL* CQzTextureGL::CreateFromPixels(const void* pixels, int width, int height,
                                             const std::string& name, GLenum pixelFormat,
                                             GLint internalFormat) {
    const BindingKeeper keep;
    auto* texture = new CQzTextureGL(name, width, height);
    texture->Generate();
    texture->Bind();
    // Rows are tightly packed whatever the pixel size.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, pixelFormat, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    texture->SetParameters(GL_NEAREST, GL_NEAREST);
    return texture;
}

CQzTextureGL* CQzTextureGL::CreateFromImage(const QzPixelImage& image, const std::string& name) {
    const GLFormat gl = GLFormatOf(image.format);
    return CreateFromPixels(image.pixels.data(), image.width, image.height, name, gl.pixelFormat,
                            gl.internalFormat);
}

CQzTextureGL* CQzTextureGL::CreateFromImageFile(const std::string& path) {
    QzPixelImage image;
    if (!QzImageFileDecoder::DecodeFile(path, image)) {
        return nullptr;
    }
    return CreateFromImage(image, path);
}

CQzTextureGL* CQzTextureGL::CreateFromTGA(const std::uint8_t* bytes, std::size_t size,
                                          const std::string& name) {
    QzPixelImage image;
    if (!TGALoader::Decode(bytes, size, name.c_str(), image)) {
        return nullptr;
    }
    return CreateFromImage(image, name);
}

CQzTextureGL* CQzTextureGL::CreateFromDDS(const std::uint8_t* bytes, std::size_t size,
                                          const std::string& name) {
    DDSDescriptor d;
    if (!DDSLoader::ParseHeader(bytes, size, name.c_str(), d)) {
        std::fputs("failed to load\n", stdout);
        std::fflush(stdout);
        return nullptr;
    }
    DebugTrace("dds surfaces %d mips %d w %d h%d \n", d.surfaces, d.mipmaps, d.width, d.height);
    if (d.surfaces > 1) {
        std::fputs("ERROR: this is a cubemap\n", stdout);
        std::fflush(stdout);
        return nullptr;
    }
    const BindingKeeper keep;
    auto* texture = new CQzTextureGL(name, d.width, d.height);
    texture->Generate();
    DebugTrace("CQzTextureGL %d %s %dx%d\n", int(texture->m_id), name.c_str(), d.width, d.height);
    texture->Bind();
    UploadDdsLevels(d);
    texture->SetParameters(d.mipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST);
    // A chain that stops before 1 x 1 is still complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, d.mipmaps - 1);
    return texture;
}

}  // namespace QZW::Win
