// Display functions of the global script-function table: screen effects, display scale and
// offset, frame-buffer clear colours, window mode and resolution.
#pragma once

namespace Sample {

class SqFunctionRegistry;

void RegisterDisplayFunctions(SqFunctionRegistry& registry);

void SQ_EnableYuragi();
void SQ_DisableYuragi();
void SQ_EnableShadowGaus();
void SQ_DisableShadowGaus();
void SQ_SetDisplayBaseScale(float x, float y);
void SQ_SetDisplayScale(float x, float y);
void SQ_SetDisplayOfs(float x, float y);
void SQ_SetFrameBufferColor(int id, int r, int g, int b, int a);
void SQ_FullScreen(bool fullScreen);
void SQ_Resolution(int index);
void SQ_SetGreaPow(float value);

}  // namespace Sample
