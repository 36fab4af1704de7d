// The OpenGL 2 renderer on the game window's SDL context (GLEW entry points).
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

#include "IQzGameManager.h"
#include "graphics/IQzGraphics.h"
#include "graphics/QzStack.h"
#include "mox/GLContext.h"

namespace QZW {
class IQzShaderProgramObj;
}

namespace QZW::Win {

class CQzFrameBuffer;

class CQzGraphicsGL2 : public IQzGraphics {
public:
    static constexpr int kMatrixStackSize = 50;

    // The text the game manager gets when the GL is older than 2.0 or too small.
    static const char* const kRefusalText;

    explicit CQzGraphicsGL2(IQzGameManager* owner);
    ~CQzGraphicsGL2() override;
    CQzGraphicsGL2(const CQzGraphicsGL2&) = delete;
    CQzGraphicsGL2& operator=(const CQzGraphicsGL2&) = delete;

    // Window side: the GL context on window, GLEW, then Init over the virtual screen. A context that cannot
    // be made gets the refusal text, as a GL below 2.0 does.
    void Init(QzWindowHandle window);
    // True once the GL side was built (false after a refusal).
    bool IsStarted() const { return m_started; }
    // The body of EndFrame: the frame composed into the window's back buffer.
    void ComposeScreen();

    void Init(int width, int height) override;
    void Reset() override {}
    void Term() override {}
    void BeginFrame() override;
    void EndFrame() override { ComposeScreen(); }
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
    int GetWidth() override { return m_width; }
    int GetHeight() override { return m_height; }
    void LoadIdentity() override;
    void SetWorldMatrix(const Matrix& m) override;
    void SetWorldMatrixArray(const float* m) override;
    void SetViewMatrix(const Matrix&) override {}
    void SetViewMatrixArray(const float*) override {}
    void Translate(float x, float y, float z) override;
    void Rotate(float x, float y, float z) override;
    void Scale(float x, float y, float z) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void MultMatrix(const Matrix& m) override;
    void MultMatrixArray(const float* m) override;
    void UploadMvpMatrix(const Matrix& m) override;
    void SetBoneMatrices(const Matrix* matrices, int count) override;
    void SetProjectionMatrix(const Matrix& m) override;
    void SetTexOffset(float u, float v) override;
    void SetTex1Offset(float u, float v) override;
    void SetGaussianDir(float x, float y) override;
    void SetYuragiParam(float a, float b, float c) override;
    void SetOfsZ(float z) override;
    void SetTexSize(float w, float h) override;
    void SetFrameBuffer(int id) override;
    int GetFrameBufferId() override { return m_frameBufferId; }
    void DrawVertexBufferRange(int type, int count, int first, IQzVertexBuffer* vb) override;
    void DrawVertexIndexBuffer(int type, int indexCount, IQzVertexBuffer* vb, IQzIndexBuffer* ib) override;
    void DrawVertexBufferIndexed(int type, int vertexCount, int indexCount, IQzVertexBuffer* vb,
                                 const std::uint16_t* indices) override;
    void DrawVertexBuffer(int type, int count, IQzVertexBuffer* vb) override;
    void DrawIndexed(int type, int vertexCount, int indexCount, const float* positions, const Color* colors,
                     const float* texcoords, const float* normals, const std::uint16_t* indices) override;
    void DrawArrays(int type, int count, const float* positions, const Color* colors, const float* texcoords,
                    const float* normals) override;
    void DrawSkinnedIndexed(int type, int vertexCount, int indexCount, const float* positions,
                            const Color* colors, const float* texcoords, const float* normals,
                            const std::uint16_t* indices, const std::uint16_t* boneIndices,
                            const float* weights) override;
    void DrawSkinnedArrays(int type, int count, const float* positions, const Color* colors,
                           const float* texcoords, const float* normals, const std::uint16_t* boneIndices,
                           const float* weights) override;
    void SetTexture(IQzTexture* texture, int unit) override;
    IQzVertexBuffer* CreateVertexBuffer(int count, const float* positions, const Color* colors,
                                        const float* texcoords, const float* normals) override;
    IQzVertexBuffer* CreateVertexBufferCopy(int count, const float* positions, const Color* colors,
                                            const float* texcoords, const float* normals) override;
    IQzIndexBuffer* CreateIndexBuffer(int count, const std::uint16_t* indices) override;
    Matrix GetProjectionMatrix() override { return m_projection; }
    Matrix GetWorldMatrix() override { return m_world; }
    IQzTexture* LoadTexture(const std::string& path) override;
    IQzTexture* LoadTextureFromMemory(const std::string& name, const void* bytes, std::size_t size) override;
    void SetShader(int index) override;
    void SetLight(const Vector3& position, const Vector3& color) override;
    void SetAmbient(const Vector3& color) override;
    void SetEyePosLocal(const Vector3& position) override;
    void SetPaletteIndex(int index) override;
    void SetLightViewProjMatrix(const Matrix& m) override;
    void SetGreaPow(float value) override;
    IQzFrameBuffer* GetFrameBuffer(int id) override;
    void DrawRect(float x, float y, float w, float h, int r, int g, int b, int a, float z) override;
    void EnableYuragi() override { m_waterPass = 1; }
    void DisableYuragi() override { m_waterPass = 0; }
    float GetDisplayBaseScale() override { return m_baseScale[0]; }
    void SetDisplayBaseScale(float x, float y) override;
    void SetDisplayScale(float x, float y) override;
    void SetDisplayOfs(float x, float y) override;
    void SetFrameBufferColor(int id, int r, int g, int b, int a) override;
    void BeginScene() override {}
    IQzTexture* TryLoadTexture(const std::string& path) override;
    IQzTexture* TryLoadTextureFromMemory(const std::string& name, const void* bytes,
                                         std::size_t size) override;
    IQzFrameBuffer* CreateFrameBuffer(int width, int height) override;

    // The program that index selects (the default program for kShaderDefault, kShaderDefault2
    // and empty entries).
    IQzShaderProgramObj* GetProgram(int index);
    IQzShaderProgramObj* GetDefaultProgram() { return m_pDefaultProgram; }
    IQzTexture* GetWaterNormalMap() { return m_pWaterNormalMap; }
    std::uint32_t GetFrameBufferColor(int id) const;

    // The GL major version, from the integer query or, on a context that cannot answer it,
    // from the version string.
    static int QueryMajorVersion();
    // Every extension name joined with ", ".
    static std::string QueryExtensions();

private:
    void Refuse();
    void BuildFrameBuffers();
    void BuildPrograms();
    void ClientSize(int* width, int* height) const;
    void ClearTarget(int id, int r, int g, int b, int a);
    void SetSwitches(bool hasColor, bool hasTexcoord);
    void BindClientArrays(const float* positions, const Color* colors, const float* texcoords,
                          const float* normals, const std::uint16_t* boneIndices, const float* weights);
    void BindBuffer(IQzVertexBuffer* vb);
    void DrawComposedRect(int frameBufferId, float x, float y, float w, float h);
    void DrawBar(float x, float y, float w, float h);
    // Base scale, display scale and offset leave the picture as it is, and its tint is opaque white.
    bool IsPlainPicture() const;
    void DrawWaterPass(float x, float y, float w, float h);
    // The frame buffer of the table that is the GL's draw target (null for the window or another).
    CQzFrameBuffer* BoundTableFrameBuffer(bool* window) const;
    // The bookkeeping of the clears: a draw into the bound target.
    void NoteDrawn();

    IQzGameManager* m_pOwner = nullptr;
    QzWindowHandle m_window = nullptr;
    mox::GLContext m_context;
    bool m_started = false;
    int m_width = 0;
    int m_height = 0;
    IQzFrameBuffer* m_pCurrentFrameBuffer = nullptr;
    std::vector<CQzFrameBuffer*> m_frameBuffers;
    int m_frameBufferId = -1;
    std::vector<std::uint32_t> m_frameBufferColors;
    std::uint8_t m_clearColor[4] = {0, 0, 0, 255};
    bool m_depthWrites = true;  // the GL depth write mask, which changes only through this class
    bool m_depthTest = false;   // GL_DEPTH_TEST, likewise
    // What the window's back buffer holds since its last clear (nothing known after a swap).
    bool m_windowColorCleared = false;
    std::uint32_t m_windowClearColor = 0;
    bool m_windowDepthCleared = false;
    int m_windowSize[2] = {0, 0};  // the drawable's size at the last composition
    IQzShaderProgramObj* m_pCurrentProgram = nullptr;
    IQzShaderProgramObj* m_pDefaultProgram = nullptr;
    CQzStack<Matrix> m_matrixStack;
    int m_refusedPushes = 0;
    Matrix m_projection;
    Matrix m_world;
    IQzShaderProgramObj* m_programs[kShaderProgramCount] = {};
    IQzTexture* m_pWaterNormalMap = nullptr;
    std::uint8_t m_waterPass = 0;
    float m_baseScale[2] = {1.0f, 1.0f};
    float m_scale[2] = {1.0f, 1.0f};
    float m_offset[2] = {0.0f, 0.0f};
    // What the composition reads besides the frame buffers, kept at SubmitFrame.
    struct CompositionSettings {
        std::vector<std::uint32_t> frameBufferColors;
        std::uint8_t waterPass = 0;
        float baseScale[2] = {1.0f, 1.0f};
        float scale[2] = {1.0f, 1.0f};
        float offset[2] = {0.0f, 0.0f};
    };
    CompositionSettings Settings() const;
    void Apply(const CompositionSettings& settings);
    CompositionSettings m_submitted;
    bool m_frameSubmitted = false;
    float m_rectPositions[12] = {};
    Color m_rectColors[4];
};

}  // namespace QZW::Win
