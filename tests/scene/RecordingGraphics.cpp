#include "RecordingGraphics.h"

#include <cstdarg>
#include <cstdio>

namespace scenetest {

int FakeTexture::s_deleted = 0;

std::string MatrixText(const QZW::Matrix& m) {
    std::string text;
    char buffer[32];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(buffer, sizeof buffer, i == 0 ? "%g" : ",%g", double(m.m[i]));
        text += buffer;
    }
    return text;
}

namespace {

std::string TextureText(QZW::IQzTexture* texture) {
    return texture != nullptr ? texture->GetName() : std::string("null");
}

}  // namespace

void RecordingGraphics::Record(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    calls.emplace_back(buffer);
}

std::vector<std::string> RecordingGraphics::Only(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        const std::string name = call.substr(0, call.find('('));
        for (const std::string& wanted : names) {
            if (name == wanted) out.push_back(call);
        }
    }
    return out;
}

int RecordingGraphics::Count(const std::string& name) const { return static_cast<int>(Only({name}).size()); }

DrawRecord& RecordingGraphics::RecordDraw(const char* call, int type, int count, int indexCount,
                                          const float* positions, const QZW::Color* colors,
                                          const float* texcoords, const float* normals,
                                          const std::uint16_t* indices) {
    Record("%s(%d,%d,%d)", call, type, count, indexCount);
    DrawRecord d;
    d.call = call;
    d.type = type;
    d.count = count;
    d.indexCount = indexCount;
    d.positions = positions != nullptr;
    d.colors = colors != nullptr;
    d.texcoords = texcoords != nullptr;
    d.normals = normals != nullptr;
    d.indices = indices != nullptr;
    const std::size_t n = count > 0 ? std::size_t(count) : 0;
    if (positions != nullptr) d.positionData.assign(positions, positions + 3 * n);
    if (colors != nullptr) d.colorData.assign(colors, colors + n);
    if (texcoords != nullptr) d.texcoordData.assign(texcoords, texcoords + 2 * n);
    d.world = m_world;
    draws.push_back(d);
    return draws.back();
}

void RecordingGraphics::Init(int width, int height) { Record("Init(%d,%d)", width, height); }
void RecordingGraphics::Reset() { Record("Reset()"); }
void RecordingGraphics::Term() { Record("Term()"); }
void RecordingGraphics::BeginFrame() { Record("BeginFrame()"); }
void RecordingGraphics::EndFrame() { Record("EndFrame()"); }
void RecordingGraphics::SubmitFrame() { Record("SubmitFrame()"); }
void RecordingGraphics::ComposeSubmittedFrame() { Record("ComposeSubmittedFrame()"); }
void RecordingGraphics::Clear(int r, int g, int b, int a) { Record("Clear(%d,%d,%d,%d)", r, g, b, a); }
void RecordingGraphics::ClearToDefaultColor() { Record("ClearToDefaultColor()"); }
void RecordingGraphics::Present() { Record("Present()"); }
void RecordingGraphics::Flush() { Record("Flush()"); }
void RecordingGraphics::SetOrtho() { Record("SetOrtho()"); }
void RecordingGraphics::SetPerspective() { Record("SetPerspective()"); }
void RecordingGraphics::SetViewport(int x, int y, int w, int h, float nearZ, float farZ) {
    Record("SetViewport(%d,%d,%d,%d,%g,%g)", x, y, w, h, double(nearZ), double(farZ));
}
void RecordingGraphics::EnableDepthTest() { Record("EnableDepthTest()"); }
void RecordingGraphics::DisableDepthTest() { Record("DisableDepthTest()"); }
void RecordingGraphics::EnableDepthMask() { Record("EnableDepthMask()"); }
void RecordingGraphics::DisableDepthMask() { Record("DisableDepthMask()"); }
void RecordingGraphics::EnableAlphaBlend() { Record("EnableAlphaBlend()"); }
void RecordingGraphics::DisableAlphaBlend() { Record("DisableAlphaBlend()"); }
void RecordingGraphics::SetBlendMode(int mode) { Record("SetBlendMode(%d)", mode); }
void RecordingGraphics::LoadIdentity() {
    Record("LoadIdentity()");
    m_world = QZW::Matrix();
}
void RecordingGraphics::SetWorldMatrix(const QZW::Matrix& m) {
    Record("SetWorldMatrix()");
    m_world = m;
}
void RecordingGraphics::SetWorldMatrixArray(const float* m) {
    Record("SetWorldMatrixArray()");
    for (int i = 0; i < 16; ++i) m_world.m[i] = m[i];
}
void RecordingGraphics::SetViewMatrix(const QZW::Matrix& m) {
    Record("SetViewMatrix(%s)", MatrixText(m).c_str());
}
void RecordingGraphics::SetViewMatrixArray(const float*) { Record("SetViewMatrixArray()"); }
void RecordingGraphics::Translate(float x, float y, float z) {
    Record("Translate(%g,%g,%g)", double(x), double(y), double(z));
    m_world.TransrateMatrix(x, y, z);
}
void RecordingGraphics::Rotate(float x, float y, float z) {
    Record("Rotate(%g,%g,%g)", double(x), double(y), double(z));
}
void RecordingGraphics::Scale(float x, float y, float z) {
    Record("Scale(%g,%g,%g)", double(x), double(y), double(z));
    m_world.ScaleMatrix(x, y, z);
}
void RecordingGraphics::PushMatrix() {
    Record("PushMatrix()");
    m_stack.push_back(m_world);
}
void RecordingGraphics::PopMatrix() {
    Record("PopMatrix()");
    if (!m_stack.empty()) {
        m_world = m_stack.back();
        m_stack.pop_back();
    }
}
void RecordingGraphics::MultMatrix(const QZW::Matrix& m) {
    Record("MultMatrix(%s)", MatrixText(m).c_str());
    m_world.PreMultiply(m);
}
void RecordingGraphics::MultMatrixArray(const float*) { Record("MultMatrixArray()"); }
void RecordingGraphics::UploadMvpMatrix(const QZW::Matrix&) { Record("UploadMvpMatrix()"); }
void RecordingGraphics::SetBoneMatrices(const QZW::Matrix* matrices, int count) {
    Record("SetBoneMatrices(%d)", count);
    boneCount = count;
    bones.assign(matrices, matrices + 16);
}
void RecordingGraphics::SetProjectionMatrix(const QZW::Matrix& m) {
    Record("SetProjectionMatrix(%s)", MatrixText(m).c_str());
    m_projection = m;
}
void RecordingGraphics::SetTexOffset(float u, float v) {
    Record("SetTexOffset(%g,%g)", double(u), double(v));
}
void RecordingGraphics::SetTex1Offset(float u, float v) {
    Record("SetTex1Offset(%g,%g)", double(u), double(v));
}
void RecordingGraphics::SetGaussianDir(float x, float y) {
    Record("SetGaussianDir(%g,%g)", double(x), double(y));
}
void RecordingGraphics::SetYuragiParam(float a, float b, float c) {
    Record("SetYuragiParam(%g,%g,%g)", double(a), double(b), double(c));
}
void RecordingGraphics::SetOfsZ(float z) { Record("SetOfsZ(%g)", double(z)); }
void RecordingGraphics::SetTexSize(float w, float h) { Record("SetTexSize(%g,%g)", double(w), double(h)); }
void RecordingGraphics::SetFrameBuffer(int id) {
    Record("SetFrameBuffer(%d)", id);
    m_frameBuffer = id;
}
void RecordingGraphics::DrawVertexBufferRange(int type, int count, int first, QZW::IQzVertexBuffer*) {
    Record("DrawVertexBufferRange(%d,%d,%d)", type, count, first);
}
void RecordingGraphics::DrawVertexIndexBuffer(int type, int indexCount, QZW::IQzVertexBuffer*,
                                              QZW::IQzIndexBuffer*) {
    Record("DrawVertexIndexBuffer(%d,%d)", type, indexCount);
}
void RecordingGraphics::DrawVertexBufferIndexed(int type, int vertexCount, int indexCount,
                                                QZW::IQzVertexBuffer*, const std::uint16_t* indices) {
    RecordDraw("DrawVertexBufferIndexed", type, vertexCount, indexCount, nullptr, nullptr, nullptr, nullptr,
               indices);
}
void RecordingGraphics::DrawVertexBuffer(int type, int count, QZW::IQzVertexBuffer*) {
    RecordDraw("DrawVertexBuffer", type, count, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
}
void RecordingGraphics::DrawIndexed(int type, int vertexCount, int indexCount, const float* positions,
                                    const QZW::Color* colors, const float* texcoords, const float* normals,
                                    const std::uint16_t* indices) {
    RecordDraw("DrawIndexed", type, vertexCount, indexCount, positions, colors, texcoords, normals, indices);
}
void RecordingGraphics::DrawArrays(int type, int count, const float* positions, const QZW::Color* colors,
                                   const float* texcoords, const float* normals) {
    RecordDraw("DrawArrays", type, count, 0, positions, colors, texcoords, normals, nullptr);
}
void RecordingGraphics::DrawSkinnedIndexed(int type, int vertexCount, int indexCount, const float* positions,
                                           const QZW::Color* colors, const float* texcoords,
                                           const float* normals, const std::uint16_t* indices,
                                           const std::uint16_t*, const float*) {
    RecordDraw("DrawSkinnedIndexed", type, vertexCount, indexCount, positions, colors, texcoords, normals,
               indices);
}
void RecordingGraphics::DrawSkinnedArrays(int type, int count, const float* positions,
                                          const QZW::Color* colors, const float* texcoords,
                                          const float* normals, const std::uint16_t*, const float*) {
    RecordDraw("DrawSkinnedArrays", type, count, 0, positions, colors, texcoords, normals, nullptr);
}
void RecordingGraphics::SetTexture(QZW::IQzTexture* texture, int unit) {
    Record("SetTexture(%s,%d)", TextureText(texture).c_str(), unit);
}
QZW::IQzVertexBuffer* RecordingGraphics::CreateVertexBuffer(int count, const float*, const QZW::Color*,
                                                            const float*, const float*) {
    Record("CreateVertexBuffer(%d)", count);
    return new FakeVertexBuffer(count);
}
QZW::IQzVertexBuffer* RecordingGraphics::CreateVertexBufferCopy(int count, const float*, const QZW::Color*,
                                                                const float*, const float*) {
    Record("CreateVertexBufferCopy(%d)", count);
    return new FakeVertexBuffer(count);
}
QZW::IQzIndexBuffer* RecordingGraphics::CreateIndexBuffer(int count, const std::uint16_t*) {
    Record("CreateIndexBuffer(%d)", count);
    return nullptr;
}
QZW::IQzTexture* RecordingGraphics::MakeTexture(const std::string& name) {
    loadedTextures.push_back(name);
    for (const std::string& refused : unreadableTextures) {
        if (refused == name) return nullptr;
    }
    return new FakeTexture(name, 64, 32);
}
QZW::IQzTexture* RecordingGraphics::LoadTexture(const std::string& path) {
    Record("LoadTexture(%s)", path.c_str());
    return MakeTexture(path);
}
QZW::IQzTexture* RecordingGraphics::LoadTextureFromMemory(const std::string& name, const void*,
                                                          std::size_t size) {
    Record("LoadTextureFromMemory(%s,%zu)", name.c_str(), size);
    return MakeTexture(name);
}
QZW::IQzTexture* RecordingGraphics::TryLoadTexture(const std::string& path) {
    Record("TryLoadTexture(%s)", path.c_str());
    return MakeTexture(path);
}
QZW::IQzTexture* RecordingGraphics::TryLoadTextureFromMemory(const std::string& name, const void*,
                                                             std::size_t size) {
    Record("TryLoadTextureFromMemory(%s,%zu)", name.c_str(), size);
    return MakeTexture(name);
}
QZW::IQzFrameBuffer* RecordingGraphics::CreateFrameBuffer(int width, int height) {
    Record("CreateFrameBuffer(%d,%d)", width, height);
    return new FakeFrameBuffer(calls, QZW::kFrameBufferCount);
}
void RecordingGraphics::SetShader(int index) { Record("SetShader(%d)", index); }
void RecordingGraphics::SetLight(const QZW::Vector3& p, const QZW::Vector3& c) {
    Record("SetLight(%g,%g,%g,%g,%g,%g)", double(p.x), double(p.y), double(p.z), double(c.x), double(c.y),
           double(c.z));
}
void RecordingGraphics::SetAmbient(const QZW::Vector3& c) {
    Record("SetAmbient(%g,%g,%g)", double(c.x), double(c.y), double(c.z));
}
void RecordingGraphics::SetEyePosLocal(const QZW::Vector3& p) {
    Record("SetEyePosLocal(%g,%g,%g)", double(p.x), double(p.y), double(p.z));
}
void RecordingGraphics::SetPaletteIndex(int index) { Record("SetPaletteIndex(%d)", index); }
void RecordingGraphics::SetLightViewProjMatrix(const QZW::Matrix& m) {
    Record("SetLightViewProjMatrix()");
    lightViewProjection = m;
}
void RecordingGraphics::SetGreaPow(float value) { Record("SetGreaPow(%g)", double(value)); }
void RecordingGraphics::MakeFrameBuffers() {
    m_frameBuffers.clear();
    for (int id = 0; id < QZW::kFrameBufferCount; ++id)
        m_frameBuffers.push_back(std::make_unique<FakeFrameBuffer>(calls, id));
}
QZW::IQzFrameBuffer* RecordingGraphics::GetFrameBuffer(int id) {
    if (id < 0 || std::size_t(id) >= m_frameBuffers.size()) return nullptr;
    return m_frameBuffers[std::size_t(id)].get();
}
void RecordingGraphics::DrawRect(float x, float y, float w, float h, int r, int g, int b, int a, float z) {
    Record("DrawRect(%g,%g,%g,%g,%d,%d,%d,%d,%g)", double(x), double(y), double(w), double(h), r, g, b, a,
           double(z));
}
void RecordingGraphics::EnableYuragi() { Record("EnableYuragi()"); }
void RecordingGraphics::DisableYuragi() { Record("DisableYuragi()"); }
void RecordingGraphics::SetDisplayBaseScale(float, float) { Record("SetDisplayBaseScale()"); }
void RecordingGraphics::SetDisplayScale(float, float) { Record("SetDisplayScale()"); }
void RecordingGraphics::SetDisplayOfs(float, float) { Record("SetDisplayOfs()"); }
void RecordingGraphics::SetFrameBufferColor(int id, int r, int g, int b, int a) {
    Record("SetFrameBufferColor(%d,%d,%d,%d,%d)", id, r, g, b, a);
}
void RecordingGraphics::BeginScene() { Record("BeginScene()"); }

}  // namespace scenetest
