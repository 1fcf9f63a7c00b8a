#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Graphics.h"
#include "engine/core/ReferenceObject.h"
#include "engine/core/Types.h"

namespace eng::core {

// A drawable thing kept by a 2D layer. Positions are pixels of the layer; the default centre is
// the object's top-left corner, about which it is scaled and turned.
class Object2D : public ReferenceObject {
public:
    virtual bool GetIsAlive() const = 0;
    virtual void SetIsAlive(bool alive) = 0;
    virtual bool GetIsDrawn() const = 0;
    virtual void SetIsDrawn(bool drawn) = 0;
    virtual Vector2DF GetPosition() const = 0;
    virtual void SetPosition(Vector2DF position) = 0;
    virtual Vector2DF GetScale() const = 0;
    virtual void SetScale(Vector2DF scale) = 0;
    // Degrees, clockwise on screen.
    virtual float GetAngle() const = 0;
    virtual void SetAngle(float degrees) = 0;
    // Called once per frame when the layer's objects are drawn (effects advance here).
    virtual void OnDrawPass() = 0;
};

// An object drawn with a colour and a priority: larger priorities are drawn later, over smaller
// ones; equal priorities keep the order in which the objects were added to the layer.
class DrawnObject2D : public Object2D {
public:
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
    virtual int32_t GetDrawingPriority() const = 0;
    virtual void SetDrawingPriority(int32_t priority) = 0;
    virtual AlphaBlend GetAlphaBlendMode() const = 0;
    virtual void SetAlphaBlendMode(AlphaBlend blend) = 0;
    virtual Vector2DF GetCenterPosition() const = 0;
    virtual void SetCenterPosition(Vector2DF center) = 0;
};

// A sprite. Without a source rectangle it shows the whole texture; with one (texture pixels) only
// that part. Without a texture it is a rectangle of the source rectangle's size filled with its
// colour, or nothing when no source rectangle was set.
class TextureObject2D : public DrawnObject2D {
public:
    virtual Texture2D* GetTexture() const = 0;
    virtual void SetTexture(Texture2D* texture) = 0;  // the object keeps a reference; null clears
    virtual RectF GetSrc() const = 0;
    virtual void SetSrc(RectF source) = 0;
    virtual bool GetTurnLR() const = 0;
    virtual void SetTurnLR(bool mirrored) = 0;  // horizontal mirror
};

// A text. Its colour multiplies the font's own colour; an empty text draws nothing.
class TextObject2D : public DrawnObject2D {
public:
    virtual Font* GetFont() const = 0;
    virtual void SetFont(Font* font) = 0;  // the object keeps a reference
    virtual std::u16string GetText() const = 0;
    virtual void SetText(const std::u16string& text) = 0;
    virtual WritingDirection GetWritingDirection() const = 0;
    virtual void SetWritingDirection(WritingDirection direction) = 0;
    // Pixels added to the distance between lines (negative draws them closer).
    virtual float GetLineSpacing() const = 0;
    virtual void SetLineSpacing(float spacing) = 0;
};

// Shows the part `Src` of its layer in the part `Dst` of the picture. A layer with at least one
// drawn camera is drawn only through its cameras.
class CameraObject2D : public Object2D {
public:
    virtual RectI GetSrc() const = 0;
    virtual void SetSrc(RectI source) = 0;
    virtual RectI GetDst() const = 0;
    virtual void SetDst(RectI destination) = 0;
};

// Plays one loaded effect at its position, scale and angle.
class EffectObject2D : public Object2D {
public:
    virtual Effect* GetEffect() const = 0;
    virtual void SetEffect(Effect* effect) = 0;
    // Starts a new play of the effect (several may run at once); returns its handle, -1 without
    // an effect.
    virtual int32_t Play() = 0;
    // Ends every play at once.
    virtual void Stop() = 0;
    // Stops the emitters; particles already emitted live on.
    virtual void StopRoot() = 0;
    virtual bool GetIsPlaying() const = 0;
    // When set, emitted particles move with the object; otherwise they stay where they were emitted.
    virtual void SetSyncEffects(bool follow) = 0;
    // Tilt about the screen's horizontal axis and turn about its vertical axis, in degrees.
    virtual void SetEffectRotationX(float degrees) = 0;
    virtual void SetEffectRotationY(float degrees) = 0;
    virtual int32_t GetDrawingPriority() const = 0;
    virtual void SetDrawingPriority(int32_t priority) = 0;
};

// One plane of a scene: draws its objects and, for the current frame only, what was drawn into it
// "immediately". Adding or removing an object that is already in (or not in) the layer does nothing.
class Layer2D : public ReferenceObject {
public:
    virtual int32_t GetDrawingPriority() const = 0;
    virtual void SetDrawingPriority(int32_t priority) = 0;
    // Quality switch: linear filtering of the layer's sprites when true, nearest when false.
    virtual bool GetQuality() const = 0;
    virtual void SetQuality(bool high) = 0;

    virtual void BeginUpdating(bool updated) = 0;
    virtual void EndUpdating(bool updated) = 0;
    virtual void BeginMeasuringUpdateTime() = 0;
    virtual void EndMeasuringUpdateTime() = 0;
    virtual float GetUpdateTime() const = 0;  // seconds of the last measured update

    virtual void AddObject(Object2D* object) = 0;
    virtual void RemoveObject(Object2D* object) = 0;
    virtual int32_t GetObjectCount() const = 0;

    // Immediate draws for this frame. Corners go clockwise from the top-left; texture coordinates
    // are in the unit square; a null texture draws the colour alone.
    virtual void DrawSpriteAdditionally(const Vector2DF positions[4], const Color colors[4],
                                        const Vector2DF uvs[4], Texture2D* texture, AlphaBlend blend,
                                        int32_t priority) = 0;
    // `count` quads of one texture, blend and priority, each showing `uvs`: their corners and
    // colours four a quad, in order. One call for many draws alike, such as a grid's frames.
    virtual void DrawSpritesAdditionally(const Vector2DF* positions, const Color* colors, int32_t count,
                                         const Vector2DF uvs[4], Texture2D* texture, AlphaBlend blend,
                                         int32_t priority) = 0;
    // Keeps `count` quads, given as to DrawSpritesAdditionally, for DrawRetainedSpritesAdditionally
    // to draw in later frames without their being handed over again (a field's grid); replaces
    // what the layer kept before.
    virtual void RetainSprites(const Vector2DF* positions, const Color* colors, int32_t count, const Vector2DF uvs[4],
                               Texture2D* texture, AlphaBlend blend, int32_t priority) = 0;
    // The quads kept by RetainSprites, drawn this frame.
    virtual void DrawRetainedSpritesAdditionally() = 0;
    virtual void DrawSpriteWithMaterialAdditionally(const Vector2DF positions[4], const Color colors[4],
                                                    const Vector2DF uvs[4], Material2D* material,
                                                    AlphaBlend blend, int32_t priority) = 0;
    virtual void DrawTextAdditionally(Vector2DF position, Color color, Font* font, const std::u16string& text,
                                      WritingDirection direction, AlphaBlend blend, int32_t priority) = 0;
    // `uv` is a rectangle in the unit square of the texture.
    virtual void DrawRectangleAdditionally(RectF area, Color color, RectF uv, Texture2D* texture,
                                           AlphaBlend blend, int32_t priority) = 0;
    // Turned by `degrees` about `center`, given relative to the rectangle's top-left corner.
    virtual void DrawRotatedRectangleAdditionally(RectF area, Color color, Vector2DF center, float degrees,
                                                  RectF uv, Texture2D* texture, AlphaBlend blend,
                                                  int32_t priority) = 0;
    virtual void DrawTriangleAdditionally(const Vector2DF positions[3], Color color, const Vector2DF uvs[3],
                                          Texture2D* texture, AlphaBlend blend, int32_t priority) = 0;

    // The frame's drawing, called by the scene's owner in this order for every layer.
    virtual void BeginDrawing() = 0;
    virtual void Draw() = 0;
    virtual void EndDrawing() = 0;
};

// A screen: its layers are drawn in the order in which they are prepared each frame.
class Scene : public ReferenceObject {
public:
    virtual void AddLayer(Layer2D* layer) = 0;
    virtual void RemoveLayer(Layer2D* layer) = 0;
    virtual void BeginDrawing() = 0;
    virtual void PrepareLayer(Layer2D* layer) = 0;  // once per layer, before its BeginDrawing
    virtual void EndDrawing() = 0;
};

// A scene change drawn by the core: the previous scene and the next scene are each drawn as a
// full-screen quad whose corner colours (alpha) the owner sets every frame.
class Transition : public ReferenceObject {
public:
    virtual bool GetIsSceneChanged() const = 0;
    virtual void ChangeScene() = 0;
    virtual bool IsFinished() const = 0;
    virtual void Finish() = 0;
    // Corners and texture coordinates in the unit square of the screen.
    virtual void DrawPreviousScene(const Vector2DF positions[4], const Color colors[4], const Vector2DF uvs[4]) = 0;
    virtual void DrawNextScene(const Vector2DF positions[4], const Color colors[4], const Vector2DF uvs[4]) = 0;
};

class ObjectFactory {
public:
    virtual Scene* CreateScene() = 0;
    virtual Layer2D* CreateLayer2D() = 0;
    virtual TextureObject2D* CreateTextureObject2D() = 0;
    virtual TextObject2D* CreateTextObject2D() = 0;
    virtual CameraObject2D* CreateCameraObject2D() = 0;
    virtual EffectObject2D* CreateEffectObject2D() = 0;
    virtual Transition* CreateTransition() = 0;

protected:
    virtual ~ObjectFactory() = default;
};

// Per-frame figures of the layers (kept for the last frame only).
class Profiler {
public:
    virtual void Start() = 0;
    virtual void RecordLayer(const std::u16string& name, int32_t objectCount, float updateSeconds) = 0;

protected:
    virtual ~Profiler() = default;
};

}  // namespace eng::core
