/*
 * Declares the text component, whose public getters and setters all forward to property-map
 * entries held through the m_p pointers, so changes go through the property map. The shown string
 * is held by one of two renderers: a BakedStringBox for box text or a FancyBakedString for text on
 * a circle. The Update and Create methods rebuild these, and the event handlers drive them. Fonts
 * come from a static, process-wide cache keyed by path.
 */
#pragma once
// The element that shows a string: a word-wrapped text box, or, with a non-zero "radius",
// a layered string laid on a circle. The text is shown as given or looked up in the
// screen's string table. Every text shares one cache of opened fonts.

#include <map>

#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

// Only held by pointer here, so a forward declaration is enough.
class FontCacheObjectTTF;

// Keys under which each property is stored in the component's property map.
const char* const Text_Property = "text";
const char* const Radius_Property = "radius";
const char* const FontName_Property = "fontName";
const char* const FontSize_Property = "fontSize";
const char* const MaxLines_Property = "maxLines";
const char* const InsideColour_Property = "insideColour";
const char* const OutsideColour_Property = "outsideColour";
const char* const VerticalSpacing_Property = "verticalSpacing";
const char* const HorizontalSpacing_Property = "horizontalSpacing";
const char* const DropShadowStyle_Property = "dropShadowStyle";
const char* const StrokeSize_Property = "strokeSize";
const char* const StrokeColour_Property = "strokeColour";
const char* const SoftShadowSize_Property = "softShadowSize";
const char* const SoftShadowColour_Property = "softShadowColour";
const char* const SoftShadowOffset_Property = "softShadowOffset";
const char* const InnerGlowSize_Property = "innerGlowSize";
const char* const InnerGlowColour_Property = "innerGlowColour";
const char* const BevelSize_Property = "bevelSize";
const char* const BevelType_Property = "bevelType";
const char* const BevelColourA_Property = "bevelColourA";
const char* const BevelColourB_Property = "bevelColourB";
const char* const Alignment_Property = "alignment";
const char* const LocaliseText_Property = "localiseText";
const char* const UseGradient_Property = "useGradient";
// The key is "clip" although the accessors say ClipBehaviour; its value is a keyword such as
// "local", which the text input sets.
const char* const TextClip_Property = "clip";
const char* const ConfineToHeight_Property = "confineToHeight";

class ComponentText : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentText"; }

    // Glyph atlas of each cached font, in texels a side.
    static const int FONT_ATLAS_SIZE = 256;

    // A copy's m_p pointers must refer to entries in its own property map, not the source's; the
    // text input's copy constructor re-fetches its own by name for the same reason.
    ComponentText();
    ComponentText(const ComponentText& other);
    ~ComponentText() override;

    // Receives the new and previous total scale factors; the text input scales its scroll offset
    // by the smaller of the two ratios before calling through to this.
    void Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor) override;
    void Update(float dt) override;
    void Draw() override;
    // Virtual so a subclass can choose what string is shown; the text input returns the text
    // property as it is.
    virtual AsciiString GetString();

    // Each accessor goes through its UIPropertyMapEntry, so setting a value is what a
    // property-changed handler sees; the text input tells properties apart by comparing entry
    // pointers.
    const AsciiString& GetText() const { return m_pText->GetValue(); }
    void SetText(const AsciiString& v) { m_pText->SetValue(v); }
    float GetRadius() const { return m_pRadius->GetValue(); }
    void SetRadius(float v) { m_pRadius->SetValue(v); }
    const AsciiString& GetFontName() const { return m_pFontName->GetValue(); }
    void SetFontName(const AsciiString& v) { m_pFontName->SetValue(v); }
    float GetFontSize() const { return m_pFontSize->GetValue(); }
    void SetFontSize(float v) { m_pFontSize->SetValue(v); }
    int GetMaxLines() const { return m_pMaxLines->GetValue(); }
    void SetMaxLines(int v) { m_pMaxLines->SetValue(v); }
    const Colour& GetInsideColour() const { return m_pInsideColour->GetValue(); }
    void SetInsideColour(const Colour& v) { m_pInsideColour->SetValue(v); }
    const Colour& GetOutsideColour() const { return m_pOutsideColour->GetValue(); }
    void SetOutsideColour(const Colour& v) { m_pOutsideColour->SetValue(v); }
    int GetVerticalSpacing() const { return m_pVerticalSpacing->GetValue(); }
    void SetVerticalSpacing(int v) { m_pVerticalSpacing->SetValue(v); }
    int GetHorizontalSpacing() const { return m_pHorizontalSpacing->GetValue(); }
    void SetHorizontalSpacing(int v) { m_pHorizontalSpacing->SetValue(v); }
    int GetDropShadowStyle() const { return m_pDropShadowStyle->GetValue(); }
    void SetDropShadowStyle(int v) { m_pDropShadowStyle->SetValue(v); }
    float GetStrokeSize() const { return m_pStrokeSize->GetValue(); }
    void SetStrokeSize(float v) { m_pStrokeSize->SetValue(v); }
    const Colour& GetStrokeColour() const { return m_pStrokeColour->GetValue(); }
    void SetStrokeColour(const Colour& v) { m_pStrokeColour->SetValue(v); }
    float GetSoftShadowSize() const { return m_pSoftShadowSize->GetValue(); }
    void SetSoftShadowSize(float v) { m_pSoftShadowSize->SetValue(v); }
    const Colour& GetSoftShadowColour() const { return m_pSoftShadowColour->GetValue(); }
    void SetSoftShadowColour(const Colour& v) { m_pSoftShadowColour->SetValue(v); }
    const Vector3& GetSoftShadowOffset() const { return m_pSoftShadowOffset->GetValue(); }
    void SetSoftShadowOffset(const Vector3& v) { m_pSoftShadowOffset->SetValue(v); }
    float GetInnerGlowSize() const { return m_pInnerGlowSize->GetValue(); }
    void SetInnerGlowSize(float v) { m_pInnerGlowSize->SetValue(v); }
    const Colour& GetInnerGlowColour() const { return m_pInnerGlowColour->GetValue(); }
    void SetInnerGlowColour(const Colour& v) { m_pInnerGlowColour->SetValue(v); }
    float GetBevelSize() const { return m_pBevelSize->GetValue(); }
    void SetBevelSize(float v) { m_pBevelSize->SetValue(v); }
    int GetBevelType() const { return m_pBevelType->GetValue(); }
    void SetBevelType(int v) { m_pBevelType->SetValue(v); }
    const Colour& GetBevelColourA() const { return m_pBevelColourA->GetValue(); }
    void SetBevelColourA(const Colour& v) { m_pBevelColourA->SetValue(v); }
    const Colour& GetBevelColourB() const { return m_pBevelColourB->GetValue(); }
    void SetBevelColourB(const Colour& v) { m_pBevelColourB->SetValue(v); }
    const AsciiString& GetAlignment() const { return m_pAlignment->GetValue(); }
    void SetAlignment(const AsciiString& v) { m_pAlignment->SetValue(v); }
    bool GetLocaliseText() const { return m_pLocaliseText->GetValue(); }
    void SetLocaliseText(bool v) { m_pLocaliseText->SetValue(v); }
    bool GetUseGradient() const { return m_pUseGradient->GetValue(); }
    void SetUseGradient(bool v) { m_pUseGradient->SetValue(v); }
    const AsciiString& GetClipBehaviour() const { return m_pClip->GetValue(); }
    void SetClipBehaviour(const AsciiString& v) { m_pClip->SetValue(v); }
    bool GetConfineToHeight() const { return m_pConfineToHeight->GetValue(); }
    void SetConfineToHeight(bool v) { m_pConfineToHeight->SetValue(v); }

    // The property colour multiplied by the inherited m_cachedAbsoluteColour.
    Colour GetAbsoluteInsideColour() const { return GetInsideColour() * m_cachedAbsoluteColour; }
    Colour GetAbsoluteOutsideColour() const { return GetOutsideColour() * m_cachedAbsoluteColour; }
    // (0, 0, 0, 0) without a text box.
    OmbrelRectangleT<long> GetTextBounds() const;
    // Returns the cached flags in m_alignment.
    ALIGNMENT_TYPE GetAlignmentFlags() const { return m_alignment; }
    // Either pointer may be null; the text input checks m_boxText before each use.
    BakedStringBox* GetBoxText() const { return m_boxText; }
    FancyBakedString* GetFancyText() const { return m_fancyText; }

    // The text input calls this straight after SetText, so that GetTextBounds already measures the
    // new text when the caret is sized.
    void ForceTextboxUpdate();
    // Calls ForceTextboxUpdate and nothing more.
    void PreBuildFont() { ForceTextboxUpdate(); }
    void UpdateMaxLines();

    // Looks up the shared cache for a font name; all texts use the same entries.
    static FontCacheObjectTTF* GetFontCache(const AsciiString& name);
    static void LoadFont(const AsciiString& name);
    // The map owns its entries, so this is where cached fonts are released.
    static void DeleteFontCaches();
    // Keyed by the font file's path; owned.
    static std::map<AsciiString, FontCacheObjectTTF*> s_fontCaches;

    void UpdateAlignment();
    // Build the two alternative renderers held in m_boxText and m_fancyText.
    void CreateBakedBox();
    void CreateFancyString();
    void UpdateText();
    void UpdatePosition();
    void UpdateColour();
    void UpdateGradients();
    void UpdateTextEffects();
    void UpdateClipping();

    // Handlers take the sender and a handled flag that each may set; the text input's property
    // handler sets it only after it has acted.
    void PropertyChangedEvent(Component* sender, const IUIPropertyMapEntry* entry, bool& handled);
    void FinishedLoadingHandler(Component* sender, bool& handled);
    void BeforeResetHandler(Component* sender, bool& handled);
    void ResetHandler(Component* sender, bool& handled);

protected:
    // Releases whichever of m_boxText and m_fancyText exist.
    void DeleteTexts();
    void BuildForLoading();

    // Parsed alignment flags, read by GetAlignmentFlags.
    ALIGNMENT_TYPE m_alignment;
    BakedStringBox* m_boxText;
    FancyBakedString* m_fancyText;

    // These point at entries in the component's property map; the getters and setters above read
    // and write through them.
    UIPropertyMapEntry<AsciiString>* m_pText;
    UIPropertyMapEntry<float>* m_pRadius;
    UIPropertyMapEntry<AsciiString>* m_pFontName;
    UIPropertyMapEntry<float>* m_pFontSize;
    UIPropertyMapEntry<int>* m_pMaxLines;
    UIPropertyMapEntry<Colour>* m_pInsideColour;
    UIPropertyMapEntry<Colour>* m_pOutsideColour;
    UIPropertyMapEntry<int>* m_pVerticalSpacing;
    UIPropertyMapEntry<int>* m_pHorizontalSpacing;
    UIPropertyMapEntry<int>* m_pDropShadowStyle;
    UIPropertyMapEntry<float>* m_pStrokeSize;
    UIPropertyMapEntry<Colour>* m_pStrokeColour;
    UIPropertyMapEntry<float>* m_pSoftShadowSize;
    UIPropertyMapEntry<Colour>* m_pSoftShadowColour;
    UIPropertyMapEntry<Vector3>* m_pSoftShadowOffset;
    UIPropertyMapEntry<float>* m_pInnerGlowSize;
    UIPropertyMapEntry<Colour>* m_pInnerGlowColour;
    UIPropertyMapEntry<float>* m_pBevelSize;
    UIPropertyMapEntry<int>* m_pBevelType;
    UIPropertyMapEntry<Colour>* m_pBevelColourA;
    UIPropertyMapEntry<Colour>* m_pBevelColourB;
    UIPropertyMapEntry<AsciiString>* m_pAlignment;
    UIPropertyMapEntry<bool>* m_pLocaliseText;
    UIPropertyMapEntry<bool>* m_pUseGradient;
    UIPropertyMapEntry<AsciiString>* m_pClip;
    UIPropertyMapEntry<bool>* m_pConfineToHeight;

private:
    // Private, so each subclass subscribes its own handlers in turn, as the text input does from
    // both of its constructors.
    void BindHandles();
    void SubscribeHandlers();
};

// The alignment flags of a keyword text: optional vertical part, then horizontal part,
// each matched by prefix without regard to case; 15 when nothing matches.
ALIGNMENT_TYPE ParseTextAlignment(const char* text);

} // namespace Ombrel
