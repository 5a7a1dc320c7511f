#pragma once
// One named tuning value that a setting element of "xml/settings.xml" may override, with
// the minimum, maximum and step that Change keeps it within. Values read from the file are
// not clamped.

#include "Source/Types/Types.h"

class TiXmlElement;

class Configuration
{
public:
    // Names longer than 31 characters are cut to fit.
    explicit Configuration(const char* name);
    virtual ~Configuration() {}

    virtual void Change(int direction) = 0;
    virtual const char* ToString() = 0;
    // True when the element's "name" is this entry's and was applied.
    virtual bool InitSetting(TiXmlElement* e) = 0;
    virtual void WriteSetting(TiXmlElement* e) = 0;
    virtual void ResetValue() = 0;

    const char* GetName() const { return m_name; }

protected:
    char m_name[32];
    char m_text[256];
};

class Configuration_Float : public Configuration
{
public:
    Configuration_Float(const char* name, float& target);

    void Change(int direction) override;
    const char* ToString() override;
    bool InitSetting(TiXmlElement* e) override;
    void WriteSetting(TiXmlElement* e) override;
    void ResetValue() override;

    float GetMin() const { return m_min; }
    float GetMax() const { return m_max; }
    float GetStep() const { return m_step; }
    float GetResetValue() const { return m_resetValue; }

private:
    float* m_target;
    float m_min;
    float m_max;
    float m_step;
    float m_resetValue;
};
