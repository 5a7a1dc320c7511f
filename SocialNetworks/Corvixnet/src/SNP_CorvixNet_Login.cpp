// Sign-in, registration, restore and the guest: sign-in and registration send the ordinary
// request document for a candidate user that is not signed in yet, and sign it in only
// when the service accepts it. The candidate stays outside the user registry and writes no
// file until then, so a refusal deletes nothing but the candidate, and a stored password
// changes only when the service took it.

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "Source/Network/HttpClient/HttpClient.h"

namespace Ombrel
{
    // Runs sign-in and registration as tagged requests. Each attempt gets a SignInExchange
    // carrying a serial, and AbandonSignIn raises m_signInSerial and deletes the pending candidate
    // whenever a newer attempt starts or the service is missing, so FinishSignIn can drop answers
    // whose serial no longer matches. An accepted answer passes through AcceptCandidate, which
    // enters the candidate into the registry or folds it into the user of the same name; that user
    // is then signed in, the sign-in-status callback fires and file access is turned on. LoginUser
    // skips the service when offline with a known id and password, and RestoreUser reuses the
    // signed-in guest.
    class SNP_CorvixNet::SignInExchange
    {
    public:
        SignInExchange(SNP_CorvixNet* client, u32 serial, bool registration)
            : m_client(client), m_serial(serial), m_registration(registration)
        {
        }
        // FinishSignIn deletes this exchange, so nothing may use it after the call returns.
        void OnResponse(HttpRequest* request, HttpResponse* response) { m_client->FinishSignIn(this, request, response); }

        SNP_CorvixNet* m_client;
        // Compared with m_signInSerial in FinishSignIn; any AbandonSignIn after sending makes it
        // stale.
        u32 m_serial;
        // Selects OnRegisterResponse over OnLoginResponse for the answer.
        bool m_registration;
    };

    namespace
    {
        // Discards the result; RestoreUser passes it because no caller waits on a restore.
        void NoSignInCallback(SocialNetworkErrorType, int) {}

        // Null and "" both count as empty.
        bool IsEmptyText(const char* text) { return !text || !text[0]; }

        std::string TextOrEmpty(const char* text) { return text ? text : ""; }
    }

    // Null when no CorvixNet user is signed in.
    SyncValue* SNP_CorvixNet::GetLeaderboardsUp() const
    {
        SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser();
        return user ? user->GetLeaderboardUpSync() : nullptr;
    }

    SyncValue* SNP_CorvixNet::GetAchievementsUp() const
    {
        SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser();
        return user ? user->GetAchievementsUpSync() : nullptr;
    }

    void SNP_CorvixNet::LoginUser(const char* userName, const char* password, SynchronizedCallback callback)
    {
        // A null name returns without calling the callback.
        if (!userName)
            return;
        // The candidate is made in every case; the offline branch either deletes it or registers
        // it, and the online branch hands it to m_signingInUser.
        SocialNetworkUser_CorvixNet* known = SocialNetworkUser_CorvixNet::FindUser(userName);
        SocialNetworkUser_CorvixNet* candidate = SocialNetworkUser_CorvixNet::CreateCandidate(userName);
        candidate->SetRegistered(true);
        SocialNetworkUser_CorvixNet* local = known ? known : candidate;
        // The offline path needs the local object's password check to pass, a service id already
        // held, and the client to be offline; otherwise the attempt goes to the service.
        if (local->ValidatePassword(password) && local->GetCorvixNetId() && !IsOnline())
        {
            // Offline: the account used before on this device signs in with what it holds here.
            AbandonSignIn();
            // AbandonSignIn above deletes only an earlier pending candidate: this one is not in
            // m_signingInUser yet.
            if (known)
                delete candidate;
            else
                candidate->EnterRegistry();
            // Its progress from now on must reach its files.
            local->SetFileAccess(true);
            SetSignedInUser(local);
            // Signed in now, whatever the synchronisation below comes to: the game learns it
            // here as after an online sign-in, while the documents can already be written.
            SocialNetworkManager::GetInstance()->GetSignInStatusChangedCallback()(
                SOCIAL_NETWORK_ERROR_NONE, SOCIAL_NETWORK_PROVIDER_CORVIXNET, local);
            std::fprintf(stderr, "CorvixNet: %s signed in offline\n", local->GetDisplayName());
            // The caller's callback receives the synchronisation result, which may be an immediate
            // communication failure while the user stays signed in.
            Synchronize(callback, local);
            return;
        }
        // Raises the serial, so an answer still in flight for an earlier attempt is ignored.
        AbandonSignIn();
        m_callback = callback;
        // The typed password is set only here, after the offline check, so it reaches the request
        // document and is kept only if AcceptCandidate accepts it.
        candidate->SetPassword(password);
        candidate->SetUsername(userName);
        m_signingInUser = candidate;
        // False routes the answer to OnLoginResponse.
        SendSignIn(false);
    }

    void SNP_CorvixNet::CreateUser(const char* userName, const char* emailAddress, const char* password,
                                   SynchronizedCallback callback)
    {
        // Passing the password as its own confirmation makes the strcmp check pass for any
        // non-null password.
        CreateUser(userName, emailAddress, password, password, callback);
    }

    void SNP_CorvixNet::CreateUser(const char* username, const char* email, const char* password,
                                   const char* passwordConfirmation, SynchronizedCallback callback)
    {
        // Invalid input returns before AbandonSignIn, so a pending sign-in is left alone and the
        // callback is never called.
        if (IsEmptyText(username) || IsEmptyText(email) || IsEmptyText(password) || !passwordConfirmation ||
            std::strcmp(password, passwordConfirmation) != 0)
            return;
        AbandonSignIn();
        m_callback = callback;
        SocialNetworkUser_CorvixNet* guest = GetSignedInCorvixNetUser();
        // The signed-in user's id and password, if any, travel on the candidate;
        // OnRegisterResponse later requires that user to still be an unregistered guest.
        const char* guestId = guest ? guest->GetCorvixNetId() : nullptr;
        const char* guestPassword = guest ? guest->GetPassword() : nullptr;
        const std::string id = TextOrEmpty(guestId), current = TextOrEmpty(guestPassword);
        SocialNetworkUser_CorvixNet* candidate = SocialNetworkUser_CorvixNet::CreateCandidate(username);
        candidate->SetUsername(username);
        // Stored as the new password; OnRegisterResponse moves it into the stored password only
        // once the service accepts.
        candidate->ChangePassword(password);
        if (guestPassword)
            candidate->SetPassword(current.c_str());
        candidate->SetEmail(email);
        // Becomes true only in OnRegisterResponse after acceptance.
        candidate->SetRegistered(false);
        if (guestId)
            candidate->SetCorvixNetId(id.c_str());
        m_signingInUser = candidate;
        SendSignIn(true);
    }

    void SNP_CorvixNet::RestoreUser(const char* id, const char* password)
    {
        SocialNetworkUser_CorvixNet* user = GetSignedInCorvixNetUser();
        // Only an unregistered guest can be restored; with nobody signed in, or a registered user,
        // nothing happens.
        if (!user || user->IsRegisteredUser())
            return;
        // Guest state is cleared before the new id and password are applied, and the following
        // synchronisation's result is discarded.
        user->ResetGuest();
        user->SetPassword(password);
        user->SetCorvixNetId(id);
        Synchronize(SynchronizedCallback(&NoSignInCallback), user);
    }

    void SNP_CorvixNet::SendSignIn(bool registration)
    {
        // Without a host or a request key no answer can ever come: the player is told so
        // rather than asked to try again.
        if (!IsServiceSetUp())
        {
            std::fprintf(stderr, "CorvixNet: no service is set up: %s %s is not sent\n",
                         registration ? "registering" : "signing in", m_signingInUser->GetDisplayName());
            if (m_gui)
                m_gui->ShowServiceNotSetUp();
            // Copied before AbandonSignIn deletes the candidate, so the callback runs with no
            // sign-in pending.
            SynchronizedCallback callback = m_callback;
            AbandonSignIn();
            callback(SOCIAL_NETWORK_ERROR_NOT_SUPPORTED, 0);
            return;
        }
        // The new serial makes this exchange the only current one; older ones stay listed, but
        // their answers are dropped.
        ++m_signInSerial;
        // Owned by m_signInExchanges until FinishSignIn or ReleaseSignIns deletes it.
        SignInExchange* exchange = new SignInExchange(this, m_signInSerial, registration);
        m_signInExchanges.push_back(exchange);
        HttpRequest request(GetSyncUrl().c_str(), HTTP_REQUEST_TYPE_POST);
        request.AddHeader("Content-type:application/x-www-form-urlencoded");
        request.SetTimeLimitMs(GetSyncTimeLimitMs());
        request.SetMaxResponseSize(SYNC_ANSWER_MAX_BYTES);
        request.SetResponseCallback(HttpResponseCallback(exchange, &SignInExchange::OnResponse));
        // The same encrypted form body as an ordinary synchronisation, built for the candidate
        // instead of the signed-in user.
        const std::string body = GetSyncUpData(m_signingInUser);
        request.WriteToRequestBuffer(reinterpret_cast<const u8*>(body.data()), static_cast<u32>(body.size()));
        const char* caFile = GetCorvixNetSetting(CORVIXNET_CA_FILE);
        // An empty setting passes null rather than "".
        m_httpClient->SetCertificateAuthorityFile(caFile && caFile[0] ? caFile : nullptr);
        std::fprintf(stderr, "CorvixNet: %s %s\n", registration ? "registering" : "signing in",
                     m_signingInUser->GetDisplayName());
        m_httpClient->BeginRequest(request);
    }

    void SNP_CorvixNet::FinishSignIn(SignInExchange* exchange, HttpRequest* request, HttpResponse* response)
    {
        // Unlisted first, so ReleaseSignIns cannot delete it a second time.
        m_signInExchanges.remove(exchange);
        // Example: a login sent with serial 5, followed by CreateUser (AbandonSignIn makes it 6,
        // SendSignIn 7); the answer tagged 5 no longer matches and is dropped.
        const bool current = exchange->m_serial == m_signInSerial && m_signingInUser;
        const bool registration = exchange->m_registration;
        // The members it needs are read out before the delete.
        delete exchange;
        if (!current)
        {
            std::fprintf(stderr, "CorvixNet: the answer to a replaced sign-in was ignored\n");
            return;
        }
        if (registration)
            OnRegisterResponse(request, response);
        else
            OnLoginResponse(request, response);
    }

    void SNP_CorvixNet::AbandonSignIn()
    {
        // Stale exchanges stay in the list until their answer arrives or ReleaseSignIns runs.
        ++m_signInSerial;
        // With nothing pending this deletes null, which does nothing.
        delete m_signingInUser;
        m_signingInUser = nullptr;
    }

    void SNP_CorvixNet::ReleaseSignIns()
    {
        // Every outstanding exchange is deleted, then the candidate is abandoned.
        for (SignInExchange* exchange : m_signInExchanges)
            delete exchange;
        m_signInExchanges.clear();
        AbandonSignIn();
    }

    SocialNetworkUser_CorvixNet* SNP_CorvixNet::AcceptCandidate(const char* password)
    {
        SocialNetworkUser_CorvixNet* candidate = m_signingInUser;
        // Looked up by display name, so a candidate shares files only with a user of exactly that
        // name.
        SocialNetworkUser_CorvixNet* known = SocialNetworkUser_CorvixNet::FindUser(candidate->GetDisplayName());
        // With no other user of this name, the candidate itself joins the registry and becomes the
        // user.
        if (!known || known == candidate)
        {
            candidate->EnterRegistry();
            return candidate;
        }
        // The account is in use on this device already: it stays the one object of its name.
        const std::string accepted = TextOrEmpty(password);
        // The existing user keeps its own documents; it takes only the id, email, registered flag
        // and accepted password.
        known->SetCorvixNetId(candidate->GetCorvixNetId());
        known->SetEmail(candidate->GetEmail());
        known->SetRegistered(true);
        known->SetPassword(accepted.c_str());
        delete candidate;
        // Callers read the result; m_signingInUser now points at the kept user until they clear
        // it.
        m_signingInUser = known;
        return known;
    }

    void SNP_CorvixNet::RefuseSignIn(const char* what, int error, SynchronizedCallback callback)
    {
        // Requires a pending candidate; it is deleted before the callback runs.
        std::fprintf(stderr, "CorvixNet: %s %s failed (%d)\n", what, m_signingInUser->GetDisplayName(), error);
        delete m_signingInUser;
        m_signingInUser = nullptr;
        // Always a general failure, with the service's code, or -1/-2 from ReadSignInAnswer, as
        // the detail.
        callback(SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, error);
    }

    void SNP_CorvixNet::ReportSignInError(int error)
    {
        if (!m_gui)
            return;
        // A reply that was read ends the dashboard's wait; a failed request leaves it to the page.
        if (error != -1 && error != -2)
            m_gui->SetLoading(false);
        m_gui->ProcessUIError(error);
    }

    int SNP_CorvixNet::ReadSignInAnswer(HttpResponse* response, Json::Value& answer)
    {
        // -1: no response, or a status other than success.
        if (!response || response->GetHttpResponseCode() != HTTP_STATUS_CODE_SUCCESS)
            return -1;
        std::string body;
        // -2: the body cannot be read, decrypted, parsed or validated; otherwise the service's
        // code is returned, where 0 means accepted.
        if (!response->GetResponseAsString(body) || !DecryptResponse(body) || !ParseJsonText(body, answer) ||
            !IsReadableAnswer(answer))
            return -2;
        return AnswerError(answer);
    }

    void SNP_CorvixNet::OnLoginResponse(HttpRequest*, HttpResponse* response)
    {
        if (!m_signingInUser)
            return;
        Json::Value answer;
        const int error = ReadSignInAnswer(response, answer);
        // Kept locally, because the callback runs only at the end of this attempt's handling.
        SynchronizedCallback callback = m_callback;
        // The player is told why (a refused name or password, no connection) on the dashboard.
        ReportSignInError(error);
        if (error != 0)
        {
            // The user passed is m_signingInUser, so ProcessSyncError does not log out; a refused
            // registered candidate gets the rejection marker just before it is deleted.
            ProcessSyncError(m_signingInUser, error);
            RefuseSignIn("signing in", error, callback);
            return;
        }
        // Copied because AcceptCandidate may delete the candidate that owns this text.
        const std::string tried = TextOrEmpty(m_signingInUser->GetPassword());
        SocialNetworkUser_CorvixNet* user = AcceptCandidate(tried.c_str());
        ProcessSyncResponse(user, answer);
        SetSignedInUser(user);
        UpdateEquipped(user);
        SocialNetworkManager::GetInstance()->GetSignInStatusChangedCallback()(SOCIAL_NETWORK_ERROR_NONE,
                                                                               SOCIAL_NETWORK_PROVIDER_CORVIXNET, user);
        user->SetFileAccess(true);
        // Cleared, not deleted: the object is now the signed-in user.
        m_signingInUser = nullptr;
        std::fprintf(stderr, "CorvixNet: %s signed in\n", user->GetDisplayName());
        callback(SOCIAL_NETWORK_ERROR_NONE, 0);
    }

    void SNP_CorvixNet::OnRegisterResponse(HttpRequest*, HttpResponse* response)
    {
        if (!m_signingInUser)
            return;
        Json::Value answer;
        const int error = ReadSignInAnswer(response, answer);
        SynchronizedCallback callback = m_callback;
        // ProcessSyncError is not run on this path, so the online state stays unchanged.
        if (error == -2)
        {
            // Left in flight until the next sign-in or registration replaces it.
            std::fprintf(stderr, "CorvixNet: the answer to registering %s is unreadable\n",
                         m_signingInUser->GetDisplayName());
            callback(SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE, 0);
            return;
        }
        ReportSignInError(error);
        ProcessSyncError(m_signingInUser, error);
        SocialNetworkUser_CorvixNet* guest = GetSignedInCorvixNetUser();
        // A missing user or username yields a null value, which fails the isString check below.
        const Json::Value& name = JsonMember(JsonMember(answer, "user"), "username");
        // Refused on any error, when no one is signed in, when the signed-in user is already
        // registered, or when the returned name differs; the comparison is exact, so "Ana" and
        // "ana" differ.
        if (error != 0 || !guest || guest->IsRegisteredUser() || !name.isString() ||
            name.asString() != m_signingInUser->GetDisplayName())
        {
            RefuseSignIn("registering", error, callback);
            return;
        }
        // The guest is reset only after every check has passed.
        guest->ResetGuest();
        SocialNetworkUser_CorvixNet* candidate = m_signingInUser;
        candidate->SetRegistered(true);
        // Copied before FlushNewPassword clears the new password.
        const std::string chosen = TextOrEmpty(candidate->GetNewPassword());
        candidate->SetPassword(chosen.c_str());
        candidate->FlushNewPassword();
        // If a user of this name already exists, it takes the chosen password.
        SocialNetworkUser_CorvixNet* user = AcceptCandidate(chosen.c_str());
        // File access starts before the answer is applied, whereas OnLoginResponse turns it on
        // after the status callback.
        user->SetFileAccess(true);
        ProcessSyncResponse(user, answer);
        UpdateEquipped(user);
        // Signed in before the game hears of it, which then acts on the account, not the guest.
        SetSignedInUser(user);
        SocialNetworkManager::GetInstance()->GetSignInStatusChangedCallback()(SOCIAL_NETWORK_ERROR_NONE,
                                                                               SOCIAL_NETWORK_PROVIDER_CORVIXNET, user);
        m_signingInUser = nullptr;
        std::fprintf(stderr, "CorvixNet: %s registered\n", user->GetDisplayName());
        callback(SOCIAL_NETWORK_ERROR_NONE, 0);
    }
}
