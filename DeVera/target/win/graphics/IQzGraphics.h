// The engine's renderer: a virtual screen of 1280 x 720 pixels (origin top-left, y down) drawn
// into frame buffer 0 and composed into the window once per frame. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Color.h"
#include "Matrix.h"
#include "Vector3.h"

namespace QZW {

// The virtual screen everything is drawn in, in pixels (origin top-left, y down).
inline constexpr int kVirtualScreenWidth = 1280;
inline constexpr int kVirtualScreenHeight = 720;

// Primitive type of the draw calls.
enum QzPrimitiveType : int {
    kPrimPoints = 0,
    kPrimLines = 1,
    kPrimLineStrip = 2,
    kPrimTriangles = 3,
    kPrimTriangleStrip = 4,
    kPrimTriangleFan = 5,
    kPrimQuads = 6,
    kPrimTypeCount = 7
};

// Blend modes of SetBlendMode, by their source and destination factors.
enum QzBlendMode : int {
    kBlendAlpha = 0,            // source alpha, one minus source alpha
    kBlendAlphaAdd = 1,         // source alpha, one
    kBlendMultiply = 2,         // zero, source colour
    kBlendMultiplyInverse = 3,  // zero, one minus source colour
    kBlendScreen = 4,           // one, one minus source colour
    kBlendAdd = 5,              // one, one
    kBlendModeCount = 6
};

// Program indices of SetShader: the shader table's entries (named after their sources), then two
// indices without an entry that stand for the default program.
enum QzShaderId : int {
    kShaderUnlitTrans = 0,    // default material and environment
    kShaderBasicSprite = 1,   // sprites without a material, the frame composition
    kShaderBasicSprite2 = 2,  // the same sources as kShaderBasicSprite
    kShaderBasicSpriteClamp = 3,
    kShaderGaussian = 4,  // the blur passes
    kShaderColPrim = 5,   // coloured primitives and lines, the letterbox bars
    kShaderPalette8bit = 6,
    kShaderProjectionMap = 7,
    kShaderSkinFragment = 8,
    kShaderLevelAdjust = 9,
    kShaderYuragi = 10,  // the water pass
    kShaderBasicSpriteSwapRB = 11,
    kShaderShadowMap = 12,
    kShaderMono = 13,
    kShaderTableSize = 14,
    kShaderDefault = 14,
    kShaderDefault2 = 15,
    kShaderProgramCount = 16
};

// The renderer's frame buffers (GetFrameBuffer, SetFrameBuffer, SetFrameBufferColor).
enum QzFrameBufferId : int {
    kFrameBufferScene = 0,    // virtual screen with depth: every screen renders here
    kFrameBufferWater = 1,    // virtual screen: the water pass's second input
    kFrameBufferBlur = 2,     // 512 x 512 on the scene's depth: the blur's first pass
    kFrameBufferShadow = 3,   // 1024 x 1024: the blurred result
    kFrameBufferSmall = 4,    // 256 x 256
    kFrameBufferSquare = 5,   // 512 x 512 on the scene's depth
    kFrameBufferNearest = 6,  // 6 to 9: 1024 x 1024 each, filtered nearest
    kFrameBufferNearestLast = 9,
    kFrameBufferOverlay = 10,     // virtual screen, composed over the picture
    kFrameBufferOverlayTop = 11,  // virtual screen, composed over the overlay
    kFrameBufferCount = 12
};

// Texture units of SetTexture.
inline constexpr int kTextureUnitCount = 8;

class IQzTexture;
class IQzVertexBuffer;
class IQzIndexBuffer;
class IQzFrameBuffer;

class IQzGraphics {
public:
    virtual ~IQzGraphics() = default;
    virtual void Init(int width, int height) = 0;
    virtual void Reset() = 0;
    virtual void Term() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // The frame's drawing is done: the composition's settings as they stand are kept and the
    // drawing goes to the driver, which works on it while the caller goes on.
    virtual void SubmitFrame() = 0;
    // EndFrame for the last submitted frame, with the settings kept then; nothing when no frame
    // was submitted since the last call.
    virtual void ComposeSubmittedFrame() = 0;
    // Colour (each value's low byte, 0-255) and depth of the current target.
    virtual void Clear(int r, int g, int b, int a) = 0;
    virtual void ClearToDefaultColor() = 0;
    virtual void Present() = 0;
    virtual void Flush() = 0;
    virtual void SetOrtho() = 0;
    virtual void SetPerspective() = 0;
    // In virtual pixels; y is taken as a signed 16-bit value; near and far are not used.
    virtual void SetViewport(int x, int y, int w, int h, float nearZ, float farZ) = 0;
    virtual void EnableDepthTest() = 0;
    virtual void DisableDepthTest() = 0;
    virtual void EnableDepthMask() = 0;
    virtual void DisableDepthMask() = 0;
    virtual void EnableAlphaBlend() = 0;
    virtual void DisableAlphaBlend() = 0;
    // A QzBlendMode; any other leaves the blend function unchanged.
    virtual void SetBlendMode(int mode) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void LoadIdentity() = 0;
    virtual void SetWorldMatrix(const Matrix& m) = 0;
    virtual void SetWorldMatrixArray(const float* m) = 0;
    virtual void SetViewMatrix(const Matrix& m) = 0;
    virtual void SetViewMatrixArray(const float* m) = 0;
    // Each: world := X * world.
    virtual void Translate(float x, float y, float z) = 0;
    virtual void Rotate(float x, float y, float z) = 0;
    virtual void Scale(float x, float y, float z) = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void MultMatrix(const Matrix& m) = 0;
    virtual void MultMatrixArray(const float* m) = 0;
    // "u_mvp_matrix" := m * projection.
    virtual void UploadMvpMatrix(const Matrix& m) = 0;
    virtual void SetBoneMatrices(const Matrix* matrices, int count) = 0;
    virtual void SetProjectionMatrix(const Matrix& m) = 0;
    virtual void SetTexOffset(float u, float v) = 0;
    virtual void SetTex1Offset(float u, float v) = 0;
    virtual void SetGaussianDir(float x, float y) = 0;
    virtual void SetYuragiParam(float a, float b, float c) = 0;
    virtual void SetOfsZ(float z) = 0;
    virtual void SetTexSize(float w, float h) = 0;
    // A QzFrameBufferId; others are ignored.
    virtual void SetFrameBuffer(int id) = 0;
    virtual int GetFrameBufferId() = 0;

    // Draw calls. type: a QzPrimitiveType; any other draws nothing. Null arrays are left out.
    virtual void DrawVertexBufferRange(int type, int count, int first, IQzVertexBuffer* vb) = 0;
    virtual void DrawVertexIndexBuffer(int type, int indexCount, IQzVertexBuffer* vb, IQzIndexBuffer* ib) = 0;
    virtual void DrawVertexBufferIndexed(int type, int vertexCount, int indexCount, IQzVertexBuffer* vb,
                                         const std::uint16_t* indices) = 0;
    virtual void DrawVertexBuffer(int type, int count, IQzVertexBuffer* vb) = 0;
    virtual void DrawIndexed(int type, int vertexCount, int indexCount, const float* positions,
                             const Color* colors, const float* texcoords, const float* normals,
                             const std::uint16_t* indices) = 0;
    virtual void DrawArrays(int type, int count, const float* positions, const Color* colors,
                            const float* texcoords, const float* normals) = 0;
    virtual void DrawSkinnedIndexed(int type, int vertexCount, int indexCount, const float* positions,
                                    const Color* colors, const float* texcoords, const float* normals,
                                    const std::uint16_t* indices, const std::uint16_t* boneIndices,
                                    const float* weights) = 0;
    virtual void DrawSkinnedArrays(int type, int count, const float* positions, const Color* colors,
                                   const float* texcoords, const float* normals,
                                   const std::uint16_t* boneIndices, const float* weights) = 0;

    // Units 0-7; a null texture forgets what the renderer knows of the unit.
    virtual void SetTexture(IQzTexture* texture, int unit) = 0;
    // New buffers, owned by the caller.
    virtual IQzVertexBuffer* CreateVertexBuffer(int count, const float* positions, const Color* colors,
                                                const float* texcoords, const float* normals) = 0;
    virtual IQzVertexBuffer* CreateVertexBufferCopy(int count, const float* positions, const Color* colors,
                                                    const float* texcoords, const float* normals) = 0;
    virtual IQzIndexBuffer* CreateIndexBuffer(int count, const std::uint16_t* indices) = 0;
    virtual Matrix GetProjectionMatrix() = 0;
    virtual Matrix GetWorldMatrix() = 0;
    // New texture owned by the caller; a file that cannot be loaded stops the program.
    virtual IQzTexture* LoadTexture(const std::string& path) = 0;
    virtual IQzTexture* LoadTextureFromMemory(const std::string& name, const void* bytes,
                                              std::size_t size) = 0;
    // A QzShaderId; kShaderDefault, kShaderDefault2, an empty entry or an index outside selects
    // the default program.
    virtual void SetShader(int index) = 0;
    virtual void SetLight(const Vector3& position, const Vector3& color) = 0;
    virtual void SetAmbient(const Vector3& color) = 0;
    virtual void SetEyePosLocal(const Vector3& position) = 0;
    virtual void SetPaletteIndex(int index) = 0;
    virtual void SetLightViewProjMatrix(const Matrix& m) = 0;
    virtual void SetGreaPow(float value) = 0;
    // Null for an id outside the QzFrameBufferId range.
    virtual IQzFrameBuffer* GetFrameBuffer(int id) = 0;
    // One textured rectangle in virtual pixels with (r, g, b, a) at every corner.
    virtual void DrawRect(float x, float y, float w, float h, int r, int g, int b, int a, float z) = 0;
    virtual void EnableYuragi() = 0;
    virtual void DisableYuragi() = 0;
    virtual float GetDisplayBaseScale() = 0;
    virtual void SetDisplayBaseScale(float x, float y) = 0;
    virtual void SetDisplayScale(float x, float y) = 0;
    virtual void SetDisplayOfs(float x, float y) = 0;
    // Tint of frame buffer id (others ignored), packed r, g, b, a from the low byte up.
    virtual void SetFrameBufferColor(int id, int r, int g, int b, int a) = 0;
    virtual void BeginScene() = 0;

    // As LoadTexture and LoadTextureFromMemory, but null (with the reason traced) when the image
    // cannot be read: for textures whose absence the caller handles.
    virtual IQzTexture* TryLoadTexture(const std::string& path) = 0;
    virtual IQzTexture* TryLoadTextureFromMemory(const std::string& name, const void* bytes,
                                                 std::size_t size) = 0;
    // A new off-screen target of that size with a colour texture, owned by the caller.
    virtual IQzFrameBuffer* CreateFrameBuffer(int width, int height) = 0;
};

}  // namespace QZW
