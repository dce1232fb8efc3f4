#pragma once

#include "farms/FarmContext.h"

#include <QObject>

namespace azotrix::ui {

// The one current-farm object the whole UI reads. Farm-owned views connect to `changed` and
// re-query; dose views also follow `parcelChanged`.
class CurrentFarm : public QObject {
    Q_OBJECT
public:
    explicit CurrentFarm(QObject* parent = nullptr) : QObject(parent) {}

    const farms::FarmContext& context() const { return m_context; }
    std::int64_t farmId() const { return m_context.idClient; }
    std::int64_t yearId() const { return m_context.idYearClient; }
    std::int64_t parcelId() const { return m_context.idPlanNaw; }

    // Emits `changed` when farm or year differ from the current ones (or `force`).
    void setContext(const farms::FarmContext& context, bool force = false)
    {
        const bool differs = force || context.idClient != m_context.idClient
                             || context.idYearClient != m_context.idYearClient;
        m_context = context;
        if (differs)
            emit changed();
    }
    void setParcel(std::int64_t parcelId)
    {
        if (parcelId == m_context.idPlanNaw)
            return;
        m_context.idPlanNaw = parcelId;
        emit parcelChanged();
    }

signals:
    void changed();
    void parcelChanged();

private:
    farms::FarmContext m_context;
};

} // namespace azotrix::ui
