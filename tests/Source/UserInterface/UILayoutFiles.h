#pragma once
// Shared set-up of the layout and definition tests: the shipped SKU set-up, XML parsed
// from text, and a scratch folder served as the asset pack, with files written as text
// or as binary XML.

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Source/TinyXML/BinaryXml.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Support/DirectFiles.h"

namespace UILayoutFiles
{

// The manager set up afresh with "xml" as its cart directory and "~PC" current and legacy,
// starting at "~default"; more SKUs name their starting texts.
inline void UseSkus(const std::map<Ombrel::AsciiString, Ombrel::AsciiString>& extra = {})
{
    std::map<Ombrel::AsciiString, Ombrel::AsciiString> setup = extra;
    setup[Ombrel::AsciiString("~PC")] = Ombrel::AsciiString("~default");
    Ombrel::UserInterfaceManager* ui = Ombrel::UserInterfaceManager::GetInstance();
    ui->Destroy();
    ui->Init("xml", "TRVK", "~PC", "~PC", setup, false);
}

// The document's first element; the document must outlive it.
inline const TiXmlElement* Parse(Ombrel::XmlDocument& document, const std::string& text)
{
    document.LoadFileFromMemory(text.data(), static_cast<int>(text.size()));
    return document.FirstChildElement();
}

inline void AppendBinaryBlock(const void* data, unsigned int size, void* userData)
{
    std::string* out = static_cast<std::string*>(userData);
    out->append(static_cast<const char*>(data), size);
}

// The binary form of an XML text.
inline std::string ToBinary(const std::string& text)
{
    Ombrel::XmlDocument document;
    document.LoadFileFromMemory(text.data(), static_cast<int>(text.size()));
    std::string out;
    Ombrel::WriteBinary(document, AppendBinaryBlock, &out);
    return out;
}

// A fresh folder served as the only ("base") file system while the object lives.
class Scratch
{
public:
    explicit Scratch(const std::string& tag)
        : m_folder((std::filesystem::temp_directory_path() /
                    ("ombrel_ui_" + tag + "_" + std::to_string(getpid())))
                       .string())
    {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_files.reset(new TestFiles::DirectFiles(m_folder));
    }
    ~Scratch()
    {
        m_files.reset();
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    // The definition files of the framework's own types, as the asset pack has them. The
    // manager reads each type once a process, so every test serves the same ones.
    void WriteFrameworkDefinitions()
    {
        const std::filesystem::path from = std::filesystem::path(OMBREL_SOURCE_DIR) / "assets/xml/components";
        const std::filesystem::path to = std::filesystem::path(m_folder) / "xml/components";
        std::filesystem::create_directories(to);
        for (const auto& entry : std::filesystem::directory_iterator(from))
            std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // path is relative to the folder; folders are made as needed.
    void Write(const std::string& path, const std::string& text, bool binary = false)
    {
        const std::filesystem::path full = std::filesystem::path(m_folder) / path;
        std::filesystem::create_directories(full.parent_path());
        const std::string bytes = binary ? ToBinary(text) : text;
        FILE* file = std::fopen(full.string().c_str(), "wb");
        if (!file)
            return;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

private:
    std::string m_folder;
    std::unique_ptr<TestFiles::DirectFiles> m_files;
};

} // namespace UILayoutFiles
