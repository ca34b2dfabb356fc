#pragma once

#include <boost/asio/thread_pool.hpp>

#include <string>
#include <vector>

#include "ApiPart.h"

namespace tiklar {

// The teacher's side of the API: the login, the works, the live table, the
// print page, the CSV. The password hash, which is slow on purpose, is
// computed on the hashing thread; its answer comes back to the request pool.
class TeacherApi : ApiPart {
public:
    TeacherApi(ClassStorage& storage, ClassClock clock, boost::asio::thread_pool& work,
               boost::asio::thread_pool& hashing)
        : ApiPart(storage, std::move(clock)), work_(work), hashing_(hashing) {}

    // This machine's addresses on the network, as "http://192.168.1.10:8080/",
    // shown to the teacher when the teacher's own browser uses the loopback.
    void SetMachineAddresses(std::vector<std::string> addresses) {
        addresses_ = std::move(addresses);
    }

    void Login(ApiCall& call, const Reply& reply);
    HttpResponse Logout(ApiCall& call);
    HttpResponse Session(ApiCall& call);
    HttpResponse ListWorks(ApiCall& call);
    HttpResponse CreateWork(ApiCall& call);
    HttpResponse WorkTable(ApiCall& call);
    HttpResponse RepeatWork(ApiCall& call);
    HttpResponse ArchiveWork(ApiCall& call);
    HttpResponse JoinQrCode(ApiCall& call);
    HttpResponse CloseWork(ApiCall& call);
    HttpResponse ReopenWork(ApiCall& call);
    HttpResponse ShowResults(ApiCall& call);
    HttpResponse PrintVariants(ApiCall& call);
    HttpResponse AllowRequest(ApiCall& call);
    HttpResponse DenyRequest(ApiCall& call);
    HttpResponse ResultsCsv(ApiCall& call);

private:
    void LoginChecked(const std::string& limitKey, const std::string& browserToken, int64_t asked,
                      bool matches, const Reply& reply);
    std::string LoginLimitKey(const ApiCall& call, std::string& browserToken);
    HttpResponse AddWork(const WorkDraft& draft);
    std::vector<AttemptAnswers> WorkAnswers(const Work& work);
    HttpResponse SetClosed(ApiCall& call, bool closed);
    HttpResponse Decide(ApiCall& call, bool allow);

    boost::asio::thread_pool& work_;
    boost::asio::thread_pool& hashing_;
    std::vector<std::string> addresses_;
};

} // namespace tiklar
