/*
 * Shows the "text" property through one of two renderers: a BakedStringBox laid out in the
 * component's box when "radius" is 0, or a FancyBakedString otherwise. Apart from alignment,
 * property changes build nothing until loading has finished. FinishedLoadingHandler and
 * ResetHandler then build the renderer, and PropertyChangedEvent updates it in place or rebuilds
 * it, depending on which property changed. The text may be looked up as a key in the parent
 * screen's string table or the default table. Font caches are shared by all instances through a
 * static map keyed by font name.
 */
#include "Source/UserInterface/ComponentText.h"

#include <algorithm>
#include <strings.h>

#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "Source/StringTable/StringTable.h"
#include "Source/UserInterface/ComponentScreen.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

// The map owns the caches. An instance never frees them; only DeleteFontCaches does.
std::map<AsciiString, FontCacheObjectTTF*> ComponentText::s_fontCaches;

namespace
{

const Colour ComponentText_White(255, 255, 255, 255);

// Skips the keyword when text begins with it (any letter case).
bool ComponentText_Keyword(const char*& text, const char* keyword)
{
    const size_t n = strlen(keyword);
    // Compares only the keyword's length. For example, "TopLeft" matches "top" and leaves "Left".
    if (strncasecmp(text, keyword, n) != 0)
        return false;
    text += n;
    return true;
}

bool ComponentText_NoClip(const AsciiString& clip)
{
    // Empty, a single space and "none" all mean no clipping.
    return clip.IsEmpty() || clip == AsciiString(" ") || clip == AsciiString("none");
}

} // namespace

// Reads an optional vertical word and then an optional horizontal word with no separator, so
// "topleft" gives top and left. A leading "center" is taken as the vertical word, so "centerright"
// gives vertical centre and right. A space stops the second match, so "top center" gives top only.
ALIGNMENT_TYPE ParseTextAlignment(const char* text)
{
    int result = 0;
    if (ComponentText_Keyword(text, "top"))
        result = ALIGN_TOP;
    else if (ComponentText_Keyword(text, "bottom"))
        result = ALIGN_BOTTOM;
    else if (ComponentText_Keyword(text, "center") || ComponentText_Keyword(text, "centre"))
        result = ALIGN_VCENTRE;

    // Starts after the vertical word, or at the beginning when none matched.
    const char* rest = text;
    if (ComponentText_Keyword(rest, "left"))
        result |= ALIGN_LEFT;
    else if (ComponentText_Keyword(rest, "right"))
        result |= ALIGN_RIGHT;
    else if (ComponentText_Keyword(rest, "center") || ComponentText_Keyword(rest, "centre"))
        result |= ALIGN_HCENTRE;
    else if (ComponentText_Keyword(rest, "textbox"))
        result |= ALIGN_TEXTBOX;
    // When nothing is recognised, including empty input, the result falls back to ALIGN_CENTRE.
    return result != 0 ? static_cast<ALIGNMENT_TYPE>(result) : ALIGN_CENTRE;
}

// The renderers stay null until loading has finished. The defaults include font size 1 and one
// line.
ComponentText::ComponentText() : m_alignment(ALIGN_CENTRE), m_boxText(nullptr), m_fancyText(nullptr)
{
    CreateInternalProperty<AsciiString>(Text_Property, AsciiString(), &m_pText);
    CreateInternalProperty<float>(Radius_Property, 0.0f, &m_pRadius);
    CreateInternalProperty<AsciiString>(FontName_Property, AsciiString(), &m_pFontName);
    CreateInternalProperty<float>(FontSize_Property, 1.0f, &m_pFontSize);
    CreateInternalProperty<int>(MaxLines_Property, 1, &m_pMaxLines);
    CreateInternalProperty<Colour>(InsideColour_Property, ComponentText_White, &m_pInsideColour);
    CreateInternalProperty<Colour>(OutsideColour_Property, ComponentText_White, &m_pOutsideColour);
    CreateInternalProperty<int>(VerticalSpacing_Property, 1, &m_pVerticalSpacing);
    CreateInternalProperty<int>(HorizontalSpacing_Property, 1, &m_pHorizontalSpacing);
    CreateInternalProperty<int>(DropShadowStyle_Property, 0, &m_pDropShadowStyle);
    CreateInternalProperty<float>(StrokeSize_Property, 1.0f, &m_pStrokeSize);
    CreateInternalProperty<Colour>(StrokeColour_Property, ComponentText_White, &m_pStrokeColour);
    CreateInternalProperty<float>(SoftShadowSize_Property, 1.0f, &m_pSoftShadowSize);
    CreateInternalProperty<Colour>(SoftShadowColour_Property, ComponentText_White, &m_pSoftShadowColour);
    CreateInternalProperty<Vector3>(SoftShadowOffset_Property, Vector3(0, 0, 0), &m_pSoftShadowOffset);
    CreateInternalProperty<float>(InnerGlowSize_Property, 0.0f, &m_pInnerGlowSize);
    CreateInternalProperty<Colour>(InnerGlowColour_Property, ComponentText_White, &m_pInnerGlowColour);
    CreateInternalProperty<float>(BevelSize_Property, 0.0f, &m_pBevelSize);
    CreateInternalProperty<int>(BevelType_Property, 0, &m_pBevelType);
    CreateInternalProperty<Colour>(BevelColourA_Property, ComponentText_White, &m_pBevelColourA);
    CreateInternalProperty<Colour>(BevelColourB_Property, ComponentText_White, &m_pBevelColourB);
    CreateInternalProperty<AsciiString>(Alignment_Property, AsciiString(), &m_pAlignment);
    CreateInternalProperty<bool>(LocaliseText_Property, false, &m_pLocaliseText);
    CreateInternalProperty<bool>(UseGradient_Property, false, &m_pUseGradient);
    CreateInternalProperty<AsciiString>(TextClip_Property, AsciiString(), &m_pClip);
    CreateInternalProperty<bool>(ConfineToHeight_Property, false, &m_pConfineToHeight);
    SubscribeHandlers();
}

// The copy draws nothing until it is built afresh; the source keeps its renderings.
ComponentText::ComponentText(const ComponentText& other)
    : ComponentVisual(other), m_alignment(other.m_alignment), m_boxText(nullptr), m_fancyText(nullptr)
{
    // The handles are rebound to this object's copied properties, so edits through them do not
    // reach the source.
    BindHandles();
    SubscribeHandlers();
}

// Frees only this instance's renderers; the shared font caches stay.
ComponentText::~ComponentText() { DeleteTexts(); }

void ComponentText::BindHandles()
{
    m_pText = &GetProperty<AsciiString>(Text_Property);
    m_pRadius = &GetProperty<float>(Radius_Property);
    m_pFontName = &GetProperty<AsciiString>(FontName_Property);
    m_pFontSize = &GetProperty<float>(FontSize_Property);
    m_pMaxLines = &GetProperty<int>(MaxLines_Property);
    m_pInsideColour = &GetProperty<Colour>(InsideColour_Property);
    m_pOutsideColour = &GetProperty<Colour>(OutsideColour_Property);
    m_pVerticalSpacing = &GetProperty<int>(VerticalSpacing_Property);
    m_pHorizontalSpacing = &GetProperty<int>(HorizontalSpacing_Property);
    m_pDropShadowStyle = &GetProperty<int>(DropShadowStyle_Property);
    m_pStrokeSize = &GetProperty<float>(StrokeSize_Property);
    m_pStrokeColour = &GetProperty<Colour>(StrokeColour_Property);
    m_pSoftShadowSize = &GetProperty<float>(SoftShadowSize_Property);
    m_pSoftShadowColour = &GetProperty<Colour>(SoftShadowColour_Property);
    m_pSoftShadowOffset = &GetProperty<Vector3>(SoftShadowOffset_Property);
    m_pInnerGlowSize = &GetProperty<float>(InnerGlowSize_Property);
    m_pInnerGlowColour = &GetProperty<Colour>(InnerGlowColour_Property);
    m_pBevelSize = &GetProperty<float>(BevelSize_Property);
    m_pBevelType = &GetProperty<int>(BevelType_Property);
    m_pBevelColourA = &GetProperty<Colour>(BevelColourA_Property);
    m_pBevelColourB = &GetProperty<Colour>(BevelColourB_Property);
    m_pAlignment = &GetProperty<AsciiString>(Alignment_Property);
    m_pLocaliseText = &GetProperty<bool>(LocaliseText_Property);
    m_pUseGradient = &GetProperty<bool>(UseGradient_Property);
    m_pClip = &GetProperty<AsciiString>(TextClip_Property);
    m_pConfineToHeight = &GetProperty<bool>(ConfineToHeight_Property);
}

void ComponentText::SubscribeHandlers()
{
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentText::PropertyChangedEvent);
    OnFinishedLoadingEvent.RegisterCallee(this, &ComponentText::FinishedLoadingHandler);
    OnBeforeResetEvent.RegisterCallee(this, &ComponentText::BeforeResetHandler);
    OnResetEvent.RegisterCallee(this, &ComponentText::ResetHandler);
}

void ComponentText::DeleteTexts()
{
    // Both builders call this first, so at most one renderer exists after a build.
    delete m_boxText;
    m_boxText = nullptr;
    delete m_fancyText;
    m_fancyText = nullptr;
}

AsciiString ComponentText::GetString()
{
    // Without localisation, or with empty text, the raw text is returned.
    if (!GetLocaliseText() || GetText().IsEmpty())
        return GetText();

    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    StringTable* defaultTable = ui->GetDefaultStringTable();
    StringTable* table = nullptr;
    if (ComponentScreen* screen = GetParentScreen())
    {
        if (!screen->GetStringTableName().IsEmpty())
            table = ui->GetStringTable(screen->GetStringTableName());
    }
    if (!table)
        table = defaultTable;
    if (!table)
        return GetText();

    if (const StringTableData::StringEntry* entry = table->GetString(GetText().c_str()))
        return AsciiString(entry->Utf8);
    // A key found only in the default table while a screen table is in use gives a marker string,
    // and a key found nowhere gives another.
    if (table != defaultTable && defaultTable && defaultTable->GetString(GetText().c_str()))
        return AsciiString("!! WRONG TABLE !!");
    return AsciiString("STRING NOT FOUND");
}

OmbrelRectangleT<long> ComponentText::GetTextBounds() const
{
    // Returns a zero rectangle for fancy text or before the box is built.
    return m_boxText ? m_boxText->GetBounds() : OmbrelRectangleT<long>(0, 0, 0, 0);
}

void ComponentText::ForceTextboxUpdate()
{
    if (m_boxText)
        m_boxText->Update();
}

void ComponentText::UpdateMaxLines()
{
    if (m_boxText)
        m_boxText->SetMaxLines(GetMaxLines());
}

void ComponentText::LoadFont(const AsciiString& name)
{
    // Each font name loads once, and later calls reuse its cache.
    if (s_fontCaches.count(name))
        return;
    s_fontCaches[name] =
        new FontCacheObjectTTF(name.c_str(), FontInterface::GetInstance(), FONT_ATLAS_SIZE, FONT_ATLAS_SIZE);
}

FontCacheObjectTTF* ComponentText::GetFontCache(const AsciiString& name)
{
    LoadFont(name);
    // LoadFont has just made sure the name is in the map.
    return s_fontCaches[name];
}

void ComponentText::DeleteFontCaches()
{
    for (auto& entry : s_fontCaches)
        delete entry.second;
    s_fontCaches.clear();
}

void ComponentText::UpdateAlignment()
{
    // The alignment is always parsed, but only a renderer that already exists is rebuilt, and only
    // after loading.
    m_alignment = ParseTextAlignment(GetAlignment().c_str());
    if (!GetFinishedLoading())
        return;
    if (m_boxText)
        CreateBakedBox();
    else if (m_fancyText)
        CreateFancyString();
}

void ComponentText::CreateBakedBox()
{
    DeleteTexts();
    FontCacheObjectTTF* font = GetFontCache(GetFontName());
    m_boxText = new BakedStringBox(font, GetFontSize(), static_cast<int>(GetWidth()), static_cast<int>(GetHeight()),
                                   m_alignment, GetMaxLines(), GetVerticalSpacing());
    m_boxText->SetHorizontalLineSpacing(GetHorizontalSpacing());
    // Textbox alignment turns off fitting the text to the box size.
    if (m_alignment & ALIGN_TEXTBOX)
        m_boxText->DisableFitToSize();
    UpdatePosition();
    UpdateText();
    // Fitting runs after UpdateText, since it fits the text just set.
    if (GetConfineToHeight())
        m_boxText->FitIntoVerticalBounds();
    UpdateGradients();
    UpdateTextEffects();
    UpdateClipping();
}

void ComponentText::CreateFancyString()
{
    DeleteTexts();
    FontCacheObjectTTF* font = GetFontCache(GetFontName());
    const AsciiString text = GetString();
    // Built with white colours and fixed zeros, then tinted by the gradient. It receives no width,
    // height, line limit or alignment.
    m_fancyText = new FancyBakedString(font, text.c_str(), GetFontSize(), ComponentText_White, 0, GetRadius(),
                                       GetStrokeSize(), GetStrokeColour(), GetSoftShadowSize(), GetSoftShadowColour(),
                                       GetInnerGlowSize(), GetInnerGlowColour(), GetDropShadowStyle(), 0, 0, 0, 0,
                                       ComponentText_White, ComponentText_White);
    m_fancyText->ApplyGradient(GetAbsoluteOutsideColour(), GetAbsoluteInsideColour());
}

void ComponentText::UpdateText()
{
    if (m_boxText)
        m_boxText->SetText(GetString().c_str());
}

// The text system's y axis points up.
void ComponentText::UpdatePosition()
{
    if (!m_boxText)
        return;
    const Vector3 p = GetAbsolutePosition();
    const Vector3& origin = GetOrigin();
    const Vector3 s = GetAbsoluteScale();
    // Shifts x by half the scaled origin and negates y. For example, position (100, 50), origin
    // (20, 10) and scale 1 give (90, -55).
    m_boxText->SetTranslation(_Vector3<float>(p.x - origin.x * s.x / 2, -(p.y + origin.y * s.y / 2), p.z), false);
}

void ComponentText::UpdateColour()
{
    // With gradients on, the inside and outside colours are left as set. Otherwise "colour" drives
    // both ends.
    if (GetUseGradient())
        return;
    SetInsideColour(GetColour());
    SetOutsideColour(GetColour());
}

void ComponentText::UpdateGradients()
{
    if (m_boxText)
    {
        Colour top = GetAbsoluteOutsideColour();
        Colour bottom = GetAbsoluteInsideColour();
        // The outside colour is the top and the inside colour the bottom. Both have their alpha
        // forced to 255, and the overall alpha comes from the absolute colour.
        top.a = 255;
        bottom.a = 255;
        m_boxText->SetGradient(top, bottom, true);
        m_boxText->SetAlpha(static_cast<unsigned char>(GetAbsoluteColour().a));
    }
    else if (m_fancyText)
    {
        m_fancyText->ApplyGradient(GetAbsoluteOutsideColour(), GetAbsoluteInsideColour());
    }
}

void ComponentText::UpdateTextEffects()
{
    if (!m_boxText)
        return;
    m_boxText->SetStroke(GetStrokeSize(), GetStrokeColour());
    m_boxText->SetShadow(GetSoftShadowSize(), GetSoftShadowColour(), GetSoftShadowOffset(), 0);
    m_boxText->SetInnerGlow(GetInnerGlowSize(), GetInnerGlowColour());
}

void ComponentText::UpdateClipping()
{
    if (!m_boxText)
        return;
    const AsciiString& clip = GetClipBehaviour();
    if (ComponentText_NoClip(clip))
    {
        m_boxText->SetUseLocalClipping(false);
        return;
    }
    // "local" uses the box's own clipping. "parent" clips to the parent's bounds, and any other
    // name clips to the component looked up by that name.
    if (clip == AsciiString("local"))
    {
        m_boxText->SetUseLocalClipping(true);
        return;
    }
    m_boxText->SetUseLocalClipping(false);
    Component* target = clip == AsciiString("parent") ? GetParent() : GetComponent(clip);
    // For an unknown name, local clipping is already off and world clipping is left as it was.
    if (!target)
        return;
    // The bounds are read now. Update calls this each frame, so the clip follows the target.
    const OmbrelRectangleT<float> bounds = target->GetBounds();
    m_boxText->SetWorldspaceClipping(static_cast<int>(bounds.left), static_cast<int>(bounds.top),
                                     static_cast<int>(bounds.Width()), static_cast<int>(bounds.Height()));
}

void ComponentText::PropertyChangedEvent(Component*, const IUIPropertyMapEntry* e, bool&)
{
    // Alignment is handled even before loading finishes; every other change waits for it.
    if (e == m_pAlignment)
    {
        UpdateAlignment();
        return;
    }
    if (!GetFinishedLoading())
        return;

    // A radius of 0 selects the box renderer.
    const bool box = GetRadius() == 0;
    const bool isText = e == m_pText || e == m_pLocaliseText;
    const bool isEffect = e == m_pDropShadowStyle || e == m_pSoftShadowOffset || e == m_pStrokeSize ||
                          e == m_pStrokeColour || e == m_pSoftShadowSize || e == m_pSoftShadowColour ||
                          e == m_pInnerGlowSize || e == m_pInnerGlowColour;
    // With fancy text, changes to the text, font size or effects rebuild the string. Other changes
    // fall through, and most of them do nothing without a box.
    if (!box && (isText || e == m_pFontSize || isEffect))
    {
        CreateFancyString();
        return;
    }

    if (isText)
    {
        UpdateText();
        // Confining depends on the text, so the box is rebuilt once it changes.
        if (GetConfineToHeight() && m_boxText)
            CreateBakedBox();
    }
    else if (e == m_pPosition || e == m_pScale || e == m_pOrigin)
        UpdatePosition();
    else if (e == m_pColour || e == m_pUseGradient)
        UpdateColour();
    else if (e == m_pWidth || e == m_pHeight || e == m_pFontSize)
    {
        // Width, height and font size are constructor arguments of the box, so the box must be
        // rebuilt.
        if (box)
            CreateBakedBox();
    }
    else if (e == m_pMaxLines || isEffect)
    {
        if (box)
            CreateBakedBox();
    }
    else if (e == m_pBevelSize || e == m_pBevelColourA || e == m_pBevelColourB)
    {
        if (box)
            UpdateTextEffects();
    }
    else if (e == m_pRadius)
    {
        delete m_fancyText;
        m_fancyText = nullptr;
        // Switching to 0 builds a box. Any other radius frees the box and builds fancy text.
        if (GetRadius() == 0)
            CreateBakedBox();
        else
        {
            delete m_boxText;
            m_boxText = nullptr;
            CreateFancyString();
        }
    }
    else if (e == m_pInsideColour || e == m_pOutsideColour)
        UpdateGradients();
    else if (e == m_pConfineToHeight)
    {
        if (m_boxText)
            CreateBakedBox();
    }

    // This sits outside the chain above, so a clip change is applied whenever a box exists.
    if (m_boxText && e == m_pClip)
        UpdateClipping();
}

void ComponentText::BuildForLoading()
{
    // Copies "colour" into both gradient ends unless gradients are used. It then builds the
    // renderer chosen by the radius, and for a box also sets the clipping and forces a layout.
    if (!GetUseGradient())
    {
        SetInsideColour(GetColour());
        SetOutsideColour(GetColour());
    }
    if (GetRadius() != 0)
        CreateFancyString();
    else
        CreateBakedBox();
    if (m_boxText)
    {
        UpdateClipping();
        m_boxText->Update();
    }
}

void ComponentText::FinishedLoadingHandler(Component*, bool&) { BuildForLoading(); }

// Clearing the flag makes property changes during a reset build nothing. ResetHandler sets it
// again and builds once.
void ComponentText::BeforeResetHandler(Component*, bool&) { SetFinishedLoading(false); }

void ComponentText::ResetHandler(Component*, bool&)
{
    SetFinishedLoading(true);
    BuildForLoading();
}

void ComponentText::Update(float dt)
{
    ComponentVisual::Update(dt);
    // Refreshed each frame so the absolute colours and the clip target's bounds follow changes
    // made elsewhere.
    UpdateGradients();
    UpdateClipping();
}

void ComponentText::Draw()
{
    const Vector3 s = GetAbsoluteScale();
    const float angle = GetRotation().z;
    // The box takes only scale and rotation here, because its position is set through
    // UpdatePosition. Fancy text gets the position each frame, with y negated.
    if (m_boxText)
        m_boxText->Draw(_Vector2<float>(s.x, s.y), angle, true);
    else if (m_fancyText)
    {
        const Vector3 p = GetAbsolutePosition();
        m_fancyText->Draw(_Vector3<float>(p.x, -p.y, p.z), _Vector2<float>(s.x, s.y), angle, ALIGN_TOP_LEFT);
    }
}

void ComponentText::Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor)
{
    if (GetAnchoring() != 0)
    {
        // The font size scales by the smaller axis ratio. Fancy text also applies a factor of 0.7
        // to size and radius, so factor 2 on size 20 gives 28.
        const float factor = std::min(totalFactor.x / oldTotalFactor.x, totalFactor.y / oldTotalFactor.y);
        if (GetRadius() == 0)
            SetFontSize(GetFontSize() * factor);
        else
        {
            SetFontSize(GetFontSize() * 0.7f * factor);
            SetRadius(GetRadius() * 0.7f * factor);
        }
    }
    ComponentVisual::Anchor(totalFactor, oldTotalFactor);
}

} // namespace Ombrel
