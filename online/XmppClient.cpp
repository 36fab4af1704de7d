#include "online/XmppClient.h"

#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/tlsdefault.h>

#include <chrono>

namespace online {

namespace {

constexpr char kSystemCaFile[] = "/etc/ssl/certs/ca-certificates.crt";

const char* ConnectionErrorText(gloox::ConnectionError error) {
    switch (error) {
        case gloox::ConnConnectionRefused: return "connection refused";
        case gloox::ConnDnsError: return "server name not resolved";
        case gloox::ConnTlsFailed: return "TLS failed or the certificate was refused";
        case gloox::ConnTlsNotAvailable: return "the server offers no TLS";
        case gloox::ConnAuthenticationFailed: return "log-on refused";
        case gloox::ConnNoSupportedAuth: return "no log-on method in common";
        case gloox::ConnStreamClosed:
        case gloox::ConnStreamError: return "stream closed by the server";
        case gloox::ConnIoError: return "input/output error";
        default: return "connection failed";
    }
}

}  // namespace

struct XmppClient::Impl : public gloox::ConnectionListener {
    enum class State { Idle, Connecting, Online, Offline };

    explicit Impl(const Account& account)
        : bare(gloox::JID(account.address).bare()),
          client(gloox::JID(account.address + "/game"), account.password, account.port) {
        client.setServer(account.server);
        client.setTls(gloox::TLSRequired);
        // The certificate must name the account's domain and chain to the trusted CAs. gloox's own
        // TLS object would check the connected host and never load the CA list on GnuTLS.
        auto* tls = new gloox::TLSDefault(&client, gloox::JID(account.address).server());
        tls->init();
        tls->setCACerts({account.caFile.empty() ? kSystemCaFile : account.caFile});
        client.setEncryptionImpl(tls);
        client.registerConnectionListener(this);
    }
    ~Impl() override { client.removeConnectionListener(this); }

    void onConnect() override { state = State::Online; }
    void onDisconnect(gloox::ConnectionError error) override {
        if (state != State::Offline) {
            refused = error == gloox::ConnAuthenticationFailed;
            if (failure.empty()) {
                failure = ConnectionErrorText(error);
            }
        }
        state = State::Offline;
    }
    bool onTLSConnect(const gloox::CertInfo& info) override {
        if (info.status != gloox::CertOk) {
            failure = "the server's certificate is not trusted (status " + std::to_string(info.status) + ")";
            return false;
        }
        return true;
    }

    std::string bare;
    gloox::Client client;
    State state = State::Idle;
    bool refused = false;
    std::string failure;
};

XmppClient::XmppClient(const Account& account) : m_impl(std::make_unique<Impl>(account)) {}

XmppClient::~XmppClient() { Disconnect(); }

XmppClient::LogOn XmppClient::Connect(int timeoutMs) {
    Impl& impl = *m_impl;
    impl.state = Impl::State::Connecting;
    impl.failure.clear();
    impl.refused = false;
    if (!impl.client.connect(false)) {
        if (impl.failure.empty()) {
            impl.failure = "no connection to the server";
        }
        impl.state = Impl::State::Offline;
        return impl.refused ? LogOn::Refused : LogOn::Unreachable;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (impl.state == Impl::State::Connecting) {
        if (std::chrono::steady_clock::now() >= deadline) {
            impl.failure = "no log-on within " + std::to_string(timeoutMs) + " ms";
            Disconnect();
            return LogOn::Unreachable;
        }
        const gloox::ConnectionError error = impl.client.recv(20000);
        if (error != gloox::ConnNoError && impl.state == Impl::State::Connecting) {
            impl.onDisconnect(error);
        }
    }
    if (impl.state == Impl::State::Online) {
        return LogOn::Ok;
    }
    return impl.refused ? LogOn::Refused : LogOn::Unreachable;
}

void XmppClient::Poll() {
    if (m_impl->state == Impl::State::Online) {
        m_impl->client.recv(0);
    }
}

void XmppClient::Disconnect() {
    if (m_impl->state == Impl::State::Online || m_impl->state == Impl::State::Connecting) {
        m_impl->state = Impl::State::Offline;
        m_impl->client.disconnect();
    }
}

bool XmppClient::IsConnected() const { return m_impl->state == Impl::State::Online; }

const std::string& XmppClient::BareAddress() const { return m_impl->bare; }

const std::string& XmppClient::Failure() const { return m_impl->failure; }

}  // namespace online
