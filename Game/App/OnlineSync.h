#pragma once
// When the game reconciles the player's documents with the online service: on the first
// entry of the title, after each run's results are booked, and when the network comes
// back. The client itself sends nothing unless asked.

// Asks the online service's client for one synchronisation of the signed-in user; the
// reason goes to the log.
void SynchroniseOnlineService(const char* reason);
// Once per frame: a network that has come back since the last frame asks for one.
void WatchNetworkForOnlineService();
