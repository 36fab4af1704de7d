// One GL 2D texture with a name, and the loaders that make textures from image files, image
// bytes, frame-buffer storage and raw pixel blocks.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/IQzTexture.h"
#include "graphics/QzPixelImage.h"

namespace QZW::Win {

class CQzTextureGL : public IQzTexture {
public:
    // The GL side of a pixel format: the format of the bytes and that of a texture made from them.
    struct GLFormat {
        GLenum pixelFormat;
        GLint internalFormat;
    };
    static GLFormat GLFormatOf(QzPixelFormat format);

    CQzTextureGL(const std::string& name, int width, int height);
    ~CQzTextureGL() override;
    CQzTextureGL(const CQzTextureGL&) = delete;
    CQzTextureGL& operator=(const CQzTextureGL&) = delete;

    int GetWidth() override { return m_width; }
    int GetHeight() override { return m_height; }
    void Bind() override;
    void Unbind() override;
    std::string GetName() override { return m_name; }
    void SetName(const std::string& name) override { m_name = name; }
    unsigned int GetTextureId() override { return m_id; }
    void SetWrap(int repeat) override;
    void SetFilter(int linearMin, int linearMag) override;

    // By the path's extension: "bmp" and "png" decoded from the path as given, "tga" and "dds"
    // through the file manager (below "USRDIR/"). Null when the file is missing (then *missing
    // is set, when given) or is no image of that kind; the readers trace the reason.
    static CQzTextureGL* ReadFile(const std::string& path, bool* missing = nullptr);
    // "tga" or "dds" by the name's extension from size bytes that stay the caller's; null when
    // they are no image of that kind.
    static CQzTextureGL* ReadMemory(const std::string& name, const void* bytes, std::size_t size);
    // As ReadFile and ReadMemory, but never null: a failure stops the program.
    static IQzTexture* CreateFromFile(const std::string& path);
    static IQzTexture* CreateFromMemory(const std::string& name, const void* bytes, std::size_t size);
    // An empty RGBA texture named "__", filtered linear and clamped.
    static CQzTextureGL* CreateForFrameBuffer(int width, int height);
    // Level 0 from a tightly packed pixel block (which stays the caller's); nearest, clamped.
    static CQzTextureGL* CreateFromPixels(const void* pixels, int width, int height, const std::string& name,
                                          GLenum pixelFormat, GLint internalFormat);
    // Null when the bytes are not a readable image of that kind.
    static CQzTextureGL* CreateFromTGA(const std::uint8_t* bytes, std::size_t size, const std::string& name);
    static CQzTextureGL* CreateFromDDS(const std::uint8_t* bytes, std::size_t size, const std::string& name);
    static CQzTextureGL* CreateFromImageFile(const std::string& path);

    // The text after the last '.' (the whole path when there is none).
    static std::string Extension(const std::string& path);

private:
    static CQzTextureGL* CreateFromImage(const QzPixelImage& image, const std::string& name);
    void Generate();
    void SetParameters(GLint minFilter, GLint magFilter);

    int m_width = 0;
    int m_height = 0;
    GLuint m_id = 0;
    std::string m_name;
};

}  // namespace QZW::Win
