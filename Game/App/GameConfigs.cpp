// Reading the settings file into the tuning values that LoadConfigs bound.

#include <tinyxml.h>

#include "Game/App/ConfigurationManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"

void Game::LoadSettings()
{
    if (game_work.pConfiguration)
        LoadSettingsFile(*game_work.pConfiguration, SETTINGS_FILE_PATH);
}

void Game::ParseSettingsData(TiXmlNode* node)
{
    if (game_work.pConfiguration)
        ::ParseSettingsData(*game_work.pConfiguration, node);
}
