// A renderer test double: every call of IQzGraphics is recorded as one line "Name(args)", and
// the matrix stack is kept, so the scene code can be checked without GL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Matrix.h"
#include "graphics/IQzFrameBuffer.h"
#include "graphics/IQzGraphics.h"
#include "graphics/IQzTexture.h"
#include "graphics/IQzVertexBuffer.h"

namespace scenetest {

class FakeTexture : public QZW::IQzTexture {
public:
    FakeTexture(std::string name, int width, int height)
        : m_name(std::move(name)), m_width(width), m_height(height) {}
    ~FakeTexture() override { ++s_deleted; }
    int GetWidth() override { return m_width; }
    int GetHeight() override { return m_height; }
    void Bind() override {}
    void Unbind() override {}
    std::string GetName() override { return m_name; }
    void SetName(const std::string& name) override { m_name = name; }
    unsigned int GetTextureId() override { return 1; }
    void SetWrap(int) override {}
    void SetFilter(int, int) override {}

    static int s_deleted;

private:
    std::string m_name;
    int m_width;
    int m_height;
};

class FakeVertexBuffer : public QZW::IQzVertexBuffer {
public:
    explicit FakeVertexBuffer(int count) : m_count(count) {}
    void Bind() override {}
    void Unbind() override {}
    bool HasColor() override { return true; }
    bool HasTexcoord() override { return false; }
    bool HasNormal() override { return false; }
    int GetCount() override { return m_count; }

private:
    int m_count;
};

// A frame buffer whose binds are recorded as "Bind(fb<id>)" in its renderer's log.
class FakeFrameBuffer : public QZW::IQzFrameBuffer {
public:
    FakeFrameBuffer(std::vector<std::string>& log, int id)
        : m_log(log), m_id(id), m_texture("fb" + std::to_string(id), 1280, 720) {}
    void Bind() override { m_log.push_back("Bind(fb" + std::to_string(m_id) + ")"); }
    void Unbind() override {}
    QZW::IQzTexture* GetTexture() override { return &m_texture; }
    QZW::IQzTexture* GetDepthTexture() override { return nullptr; }
    QZW::IQzRenderBuffer* GetColorRenderBuffer() override { return nullptr; }
    QZW::IQzRenderBuffer* GetDepthRenderBuffer() override { return nullptr; }
    QZW::IQzRenderBuffer* GetStencilRenderBuffer() override { return nullptr; }
    void AttachRenderBuffer(QZW::IQzRenderBuffer*, int) override {}
    void AttachTexture(QZW::IQzTexture*, int) override {}
    bool CheckStatus() override { return true; }
    // Never known to be cleared: every pass that depends on it runs.
    bool GetClearedColor(QZW::Color&) const override { return false; }
    void CopyColorFrom(QZW::IQzFrameBuffer* source) override {
        m_log.push_back("CopyColorFrom(" + source->GetTexture()->GetName() + ")");
    }

private:
    std::vector<std::string>& m_log;
    int m_id;
    FakeTexture m_texture;
};

// What one draw call received.
struct DrawRecord {
    std::string call;
    int type = -1;
    int count = 0;
    int indexCount = 0;
    bool positions = false;
    bool colors = false;
    bool texcoords = false;
    bool normals = false;
    bool indices = false;
    std::vector<float> positionData;  // 3 floats per vertex when positions were given
    std::vector<QZW::Color> colorData;
    std::vector<float> texcoordData;  // 2 floats per vertex
    QZW::Matrix world;                // the world matrix at the draw
};

class RecordingGraphics : public QZW::IQzGraphics {
public:
    // Every recorded line, in call order.
    std::vector<std::string> calls;
    std::vector<DrawRecord> draws;
    std::vector<std::string> loadedTextures;  // names given to the texture loads
    // Names whose texture loads fail, as an image that cannot be read does.
    std::vector<std::string> unreadableTextures;
    int boneCount = -1;
    std::vector<QZW::Matrix> bones;
    QZW::Matrix lightViewProjection;
    // Frame buffers 0-11 for GetFrameBuffer once made (null until then).
    void MakeFrameBuffers();

    // The recorded lines whose name (the text before "(") is one of names.
    std::vector<std::string> Only(const std::vector<std::string>& names) const;
    void ClearLog() {
        calls.clear();
        draws.clear();
    }
    int Count(const std::string& name) const;
    QZW::Matrix GetWorld() const { return m_world; }
    int StackDepth() const { return static_cast<int>(m_stack.size()); }

    void Init(int width, int height) override;
    void Reset() override;
    void Term() override;
    void BeginFrame() override;
    void EndFrame() override;
    void SubmitFrame() override;
    void ComposeSubmittedFrame() override;
    void Clear(int r, int g, int b, int a) override;
    void ClearToDefaultColor() override;
    void Present() override;
    void Flush() override;
    void SetOrtho() override;
    void SetPerspective() override;
    void SetViewport(int x, int y, int w, int h, float nearZ, float farZ) override;
    void EnableDepthTest() override;
    void DisableDepthTest() override;
    void EnableDepthMask() override;
    void DisableDepthMask() override;
    void EnableAlphaBlend() override;
    void DisableAlphaBlend() override;
    void SetBlendMode(int mode) override;
    int GetWidth() override { return QZW::kVirtualScreenWidth; }
    int GetHeight() override { return QZW::kVirtualScreenHeight; }
    void LoadIdentity() override;
    void SetWorldMatrix(const QZW::Matrix& m) override;
    void SetWorldMatrixArray(const float* m) override;
    void SetViewMatrix(const QZW::Matrix& m) override;
    void SetViewMatrixArray(const float* m) override;
    void Translate(float x, float y, float z) override;
    void Rotate(float x, float y, float z) override;
    void Scale(float x, float y, float z) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void MultMatrix(const QZW::Matrix& m) override;
    void MultMatrixArray(const float* m) override;
    void UploadMvpMatrix(const QZW::Matrix& m) override;
    void SetBoneMatrices(const QZW::Matrix* matrices, int count) override;
    void SetProjectionMatrix(const QZW::Matrix& m) override;
    void SetTexOffset(float u, float v) override;
    void SetTex1Offset(float u, float v) override;
    void SetGaussianDir(float x, float y) override;
    void SetYuragiParam(float a, float b, float c) override;
    void SetOfsZ(float z) override;
    void SetTexSize(float w, float h) override;
    void SetFrameBuffer(int id) override;
    int GetFrameBufferId() override { return m_frameBuffer; }
    void DrawVertexBufferRange(int type, int count, int first, QZW::IQzVertexBuffer* vb) override;
    void DrawVertexIndexBuffer(int type, int indexCount, QZW::IQzVertexBuffer* vb,
                               QZW::IQzIndexBuffer* ib) override;
    void DrawVertexBufferIndexed(int type, int vertexCount, int indexCount, QZW::IQzVertexBuffer* vb,
                                 const std::uint16_t* indices) override;
    void DrawVertexBuffer(int type, int count, QZW::IQzVertexBuffer* vb) override;
    void DrawIndexed(int type, int vertexCount, int indexCount, const float* positions,
                     const QZW::Color* colors, const float* texcoords, const float* normals,
                     const std::uint16_t* indices) override;
    void DrawArrays(int type, int count, const float* positions, const QZW::Color* colors,
                    const float* texcoords, const float* normals) override;
    void DrawSkinnedIndexed(int type, int vertexCount, int indexCount, const float* positions,
                            const QZW::Color* colors, const float* texcoords, const float* normals,
                            const std::uint16_t* indices, const std::uint16_t* boneIndices,
                            const float* weights) override;
    void DrawSkinnedArrays(int type, int count, const float* positions, const QZW::Color* colors,
                           const float* texcoords, const float* normals, const std::uint16_t* boneIndices,
                           const float* weights) override;
    void SetTexture(QZW::IQzTexture* texture, int unit) override;
    QZW::IQzVertexBuffer* CreateVertexBuffer(int count, const float* positions, const QZW::Color* colors,
                                             const float* texcoords, const float* normals) override;
    QZW::IQzVertexBuffer* CreateVertexBufferCopy(int count, const float* positions, const QZW::Color* colors,
                                                 const float* texcoords, const float* normals) override;
    QZW::IQzIndexBuffer* CreateIndexBuffer(int count, const std::uint16_t* indices) override;
    QZW::Matrix GetProjectionMatrix() override { return m_projection; }
    QZW::Matrix GetWorldMatrix() override { return m_world; }
    QZW::IQzTexture* LoadTexture(const std::string& path) override;
    QZW::IQzTexture* LoadTextureFromMemory(const std::string& name, const void* bytes,
                                           std::size_t size) override;
    void SetShader(int index) override;
    void SetLight(const QZW::Vector3& position, const QZW::Vector3& color) override;
    void SetAmbient(const QZW::Vector3& color) override;
    void SetEyePosLocal(const QZW::Vector3& position) override;
    void SetPaletteIndex(int index) override;
    void SetLightViewProjMatrix(const QZW::Matrix& m) override;
    void SetGreaPow(float value) override;
    QZW::IQzFrameBuffer* GetFrameBuffer(int id) override;
    void DrawRect(float x, float y, float w, float h, int r, int g, int b, int a, float z) override;
    void EnableYuragi() override;
    void DisableYuragi() override;
    float GetDisplayBaseScale() override { return 1.0f; }
    void SetDisplayBaseScale(float x, float y) override;
    void SetDisplayScale(float x, float y) override;
    void SetDisplayOfs(float x, float y) override;
    void SetFrameBufferColor(int id, int r, int g, int b, int a) override;
    void BeginScene() override;
    QZW::IQzTexture* TryLoadTexture(const std::string& path) override;
    QZW::IQzTexture* TryLoadTextureFromMemory(const std::string& name, const void* bytes,
                                              std::size_t size) override;
    // A frame buffer recording its binds as "Bind(fb<kFrameBufferCount>)".
    QZW::IQzFrameBuffer* CreateFrameBuffer(int width, int height) override;

private:
    // A texture of that name, or null for an unreadable one.
    QZW::IQzTexture* MakeTexture(const std::string& name);

    void Record(const char* format, ...) __attribute__((format(printf, 2, 3)));
    DrawRecord& RecordDraw(const char* call, int type, int count, int indexCount, const float* positions,
                           const QZW::Color* colors, const float* texcoords, const float* normals,
                           const std::uint16_t* indices);

    QZW::Matrix m_world;
    QZW::Matrix m_projection;
    std::vector<QZW::Matrix> m_stack;
    int m_frameBuffer = 0;
    std::vector<std::unique_ptr<FakeFrameBuffer>> m_frameBuffers;
};

// A matrix as "a,b,c,..." with %g, for comparisons in recorded lines.
std::string MatrixText(const QZW::Matrix& m);

}  // namespace scenetest
