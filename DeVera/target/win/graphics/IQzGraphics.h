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
    // Modes 0-5; any other leaves the blend function unchanged.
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
    // Ids 0-11; others are ignored.
    virtual void SetFrameBuffer(int id) = 0;
    virtual int GetFrameBufferId() = 0;

    // Draw calls. type: 0 points, 1 lines, 2 line strip, 3 triangles, 4 triangle strip,
    // 5 triangle fan, 6 quads; any other draws nothing. Null arrays are left out.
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
    // Program index 0-15; 14, 15, an empty entry or an index outside selects the default.
    virtual void SetShader(int index) = 0;
    virtual void SetLight(const Vector3& position, const Vector3& color) = 0;
    virtual void SetAmbient(const Vector3& color) = 0;
    virtual void SetEyePosLocal(const Vector3& position) = 0;
    virtual void SetPaletteIndex(int index) = 0;
    virtual void SetLightViewProjMatrix(const Matrix& m) = 0;
    virtual void SetGreaPow(float value) = 0;
    // Null for an id outside 0-11.
    virtual IQzFrameBuffer* GetFrameBuffer(int id) = 0;
    // One textured rectangle in virtual pixels with (r, g, b, a) at every corner.
    virtual void DrawRect(float x, float y, float w, float h, int r, int g, int b, int a, float z) = 0;
    virtual void EnableYuragi() = 0;
    virtual void DisableYuragi() = 0;
    virtual float GetDisplayBaseScale() = 0;
    virtual void SetDisplayBaseScale(float x, float y) = 0;
    virtual void SetDisplayScale(float x, float y) = 0;
    virtual void SetDisplayOfs(float x, float y) = 0;
    // Tint of frame buffer id (0-11; others ignored), packed r, g, b, a from the low byte up.
    virtual void SetFrameBufferColor(int id, int r, int g, int b, int a) = 0;
    virtual void BeginScene() = 0;
};

}  // namespace QZW
