#pragma once
// When the game reconciles the player's documents with the online service: on the first
// entry of the title, after each run's results are booked, and when the network comes
// back. The client itself sends nothing unless asked.

// Asks the online service's client for one synchronisation of the signed-in user, started
// at the beginning of the next frame: the frame that asks (a screen's entry, with its save)
// does not also build the request and save the documents. The reason (a text that lives for
// ever) goes to the log.
void SynchroniseOnlineService(const char* reason);
// Once per frame, before the tasks: starts the synchronisations asked for, and one for a
// network that has come back since the last frame.
void WatchNetworkForOnlineService();
